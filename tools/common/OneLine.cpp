/*
 * Rebuilds the text character by character, replacing control characters with two-digit hex
 * escapes and copying the rest as is.
 */
#include "tools/common/OneLine.h"

namespace vorzel::tools
{

juce::String oneLine (const juce::String& text)
{
    juce::String line;
    line.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // A newline (10) gives "a", padded to \x0a.
        if (c < 0x20 || c == 0x7F)
            line << "\\x" << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2);
        else
            line << juce::String::charToString (c);
    }
    return line;
}

} // namespace vorzel::tools
