#include "engine/SafeXml.h"

namespace vorzel
{

namespace
{
constexpr int maxNestingDepth = 32;

/** Rough nesting check that never recurses; quoted attribute values, comments and CDATA are skipped. */
bool nestingIsBounded (const juce::String& text)
{
    int depth = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        const auto c = *p;

        if (c == '!' || c == '?')
        {
            // comment, CDATA or declaration: skip to its closing '>'
            while (! p.isEmpty() && *p != '>')
                ++p;
            continue;
        }

        const bool closing = (c == '/');
        juce::juce_wchar quote = 0;
        juce::juce_wchar previous = 0;
        while (! p.isEmpty())
        {
            const auto ch = *p;
            if (quote != 0)
            {
                if (ch == quote)
                    quote = 0;
            }
            else if (ch == '"' || ch == '\'')
            {
                quote = ch;
            }
            else if (ch == '>')
            {
                break;
            }
            previous = ch;
            ++p;
        }

        if (closing)
            --depth;
        else if (previous != '/')
            ++depth;

        if (depth > maxNestingDepth)
            return false;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (text.contains ("<!DOCTYPE") || text.contains ("<!ENTITY") || ! nestingIsBounded (text))
        return {};

    // A complete document ends with the close of its root element; the framework's parser would accept
    // a root start tag cut off in the middle of its attributes.
    if (! text.trimEnd().endsWithChar ('>'))
        return {};

    juce::XmlDocument doc (text);
    auto element = doc.getDocumentElement();
    if (doc.getLastParseError().isNotEmpty())
        return {}; // the framework's parser is lenient: a truncated document still yields an element
    return element;
}

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != juce::ByteOrder::littleEndianInt ("VC2!"))
        return {};

    const auto claimed = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (claimed <= 0)
        return {};

    // Never trust the stored count beyond the bytes actually handed over; drop a trailing zero byte.
    auto length = static_cast<size_t> (juce::jmin (sizeInBytes - 8, claimed));
    while (length > 0 && bytes[8 + length - 1] == 0)
        --length;

    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, static_cast<int> (length)))
        return {};

    return parseUntrustedXml (juce::String::fromUTF8 (bytes + 8, static_cast<int> (length)));
}

} // namespace vorzel
