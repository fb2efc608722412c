/*
 * Reads tuning files into text and cuts text into the lines, words and counts that parsers work
 * on. File bytes pass the size, zero-byte and encoding steps before the character check; the scale
 * parser runs that check again, since its text need not come from a file. Both the check and the
 * split count lines by line feeds, so their line numbers agree.
 */
#include "engine/tuning/TuningText.h"

#include "engine/platform/RegularFile.h"

#include <cstring>

namespace vorzel
{

ReadResult<juce::String> readTuningFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return ReadResult<juce::String>::refuse ("'" + file.getFileName() + "' is not a file");
    // Gives the more specific message; the read below gets the same limit again, as a file can
    // grow in between.
    if (file.getSize() > maxTuningTextChars)
        return ReadResult<juce::String>::refuse ("'" + file.getFileName() + "' is larger than "
                                                 + juce::String (maxTuningTextChars) + " bytes: no tuning file is that long");

    const auto bytes = readRegularFile (file, maxTuningTextChars);
    if (! bytes.has_value())
        return ReadResult<juce::String>::refuse ("'" + file.getFileName() + "' cannot be read as a regular file of at most "
                                                 + juce::String (maxTuningTextChars) + " bytes");

    if (bytes->getSize() == 0)
        return ReadResult<juce::String>::accept ({}); // nothing to decode: the readers say what is missing

    const auto* data = static_cast<const char*> (bytes->getData());
    const auto size = static_cast<int> (bytes->getSize());
    // A zero byte ends the text for the decoders below, which would read a shorter file than there is.
    if (std::memchr (data, 0, static_cast<size_t> (size)) != nullptr)
        return ReadResult<juce::String>::refuse ("'" + file.getFileName()
                                                 + "' holds a zero byte (a control character): this is not a text file");
    juce::String text;
    if (juce::CharPointer_UTF8::isValidString (data, size))
    {
        text = juce::String::fromUTF8 (data, size);
    }
    else
    {
        // Not UTF-8: read byte for byte as Latin-1, the encoding of older Scala files.
        juce::String latin1;
        // Characters from 0x80 to 0xff take two bytes each in UTF-8, hence room for twice the
        // size.
        latin1.preallocateBytes (static_cast<size_t> (size) * 2);
        for (int i = 0; i < size; ++i)
            latin1 += static_cast<juce::juce_wchar> (static_cast<unsigned char> (data[i]));
        text = latin1;
    }

    // Left in place, the mark would stand before a leading '!' and keep the first line from
    // counting as a comment.
    if (text.startsWithChar (static_cast<juce::juce_wchar> (0xfeff)))
        text = text.substring (1); // a byte-order mark says nothing about the tuning

    if (const auto problem = checkTuningText (text); problem.isNotEmpty())
        return ReadResult<juce::String>::refuse ("'" + file.getFileName() + "': " + problem);
    return ReadResult<juce::String>::accept (text);
}

juce::String checkTuningText (const juce::String& text)
{
    if (text.length() > maxTuningTextChars)
        return "the text is longer than " + juce::String (maxTuningTextChars) + " characters";

    int line = 1;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\n')
            ++line;
        else if ((c < 32 && c != '\t' && c != '\r') || c == 127)
            return "line " + juce::String (line) + " holds a control character (" + juce::String (static_cast<int> (c))
                   + "): this is not a text file";
    }
    return {};
}

std::vector<TuningLine> tuningLines (const juce::String& text)
{
    std::vector<TuningLine> lines;
    int number = 0;
    for (int start = 0; start < text.length();)
    {
        int end = text.indexOfChar (start, '\n');
        const int next = end < 0 ? text.length() : end + 1;
        if (end < 0)
            end = text.length();
        auto line = text.substring (start, end);
        if (line.endsWithChar ('\r'))
            line = line.dropLastCharacters (1);
        ++number;
        // The '!' must be the very first character; with a space before it the line is kept as
        // content.
        if (! line.startsWithChar ('!'))
            lines.push_back ({ number, line });
        start = next;
    }
    return lines;
}

juce::String firstWord (const juce::String& line)
{
    // " 3/2 fifth" gives "3/2". A blank line gives an empty word, which parseTuningCount refuses.
    const auto trimmed = line.trimStart();
    const int end = trimmed.indexOfAnyOf (" \t");
    return end < 0 ? trimmed : trimmed.substring (0, end);
}

std::optional<int> parseTuningCount (const juce::String& word)
{
    // Nine digits reach 999999999, below the 32-bit int limit of 2147483647, so the conversion
    // cannot overflow. Leading zeros pass: "012" is 12.
    if (word.isEmpty() || word.length() > 9 || ! word.containsOnly ("0123456789"))
        return std::nullopt;
    return word.getIntValue();
}

} // namespace vorzel
