#include "engine/state/SafeXml.h"

#include "engine/platform/RegularFile.h"
#include "engine/state/EmbeddedTable.h"

#include <array>
#include <cstring>

namespace vorzel
{

namespace
{
// What our own writer produces is three levels deep (VorzelState, Parameters, PARAM) with a few hundred
// elements; these ceilings leave room for hand-edited files and keep the framework's parser far from trouble.
constexpr int maxNestingDepth = 8;
constexpr int maxElements = 4096;
constexpr int maxAttributesPerElement = 32;
constexpr int maxNameLength = 64;
// An embedded table's samples are the one long value a state holds.
constexpr const char* embeddedTableTag = EmbeddedTable::tag;
constexpr const char* embeddedDataAttribute = EmbeddedTable::dataAttribute;

bool isSpace (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameStart (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar (juce::juce_wchar c) noexcept
{
    return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

bool isHexDigit (juce::juce_wchar c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/** A single forward pass over XML text that accepts only what a state writer produces: an optional XML
    declaration, then one element tree made of elements with quoted attributes and white space between
    them. Comments, CDATA, processing instructions, DOCTYPEs, text content, unknown entities, duplicate
    attributes and mismatched or too deeply nested tags are all refused. No recursion, no unbounded state. */
class StateXmlScanner
{
public:
    explicit StateXmlScanner (const juce::String& text) : p (text.getCharPointer()) {}

    /** Characters in the embedded tables' data texts, which do not count toward the plain part's size. */
    size_t embeddedChars = 0;

    bool accepts()
    {
        skipSpace();
        if (startsWith ("<?xml") && isSpace (p[5]))
        {
            if (! skipDeclaration())
                return false;
            skipSpace();
        }

        if (! readRoot())
            return false;

        skipSpace();
        return p.isEmpty(); // nothing may follow the root element
    }

private:
    juce::String::CharPointerType p;
    std::array<juce::String, maxNestingDepth> open; // names of the elements still open
    int depth = 0;
    int elements = 0;
    int embeddedTexts = 0;

    bool startsWith (const char* s) const noexcept
    {
        auto q = p;
        for (; *s != 0; ++s, ++q)
            if (*q != static_cast<juce::juce_wchar> (*s))
                return false;
        return true;
    }

    void skipSpace() noexcept
    {
        while (isSpace (*p))
            ++p;
    }

    bool skipDeclaration() noexcept
    {
        p += 5; // "<?xml"
        while (! p.isEmpty())
        {
            if (*p == '?' && p[1] == '>')
            {
                p += 2;
                return true;
            }
            if (*p == '<' || *p == '>')
                return false;
            ++p;
        }
        return false;
    }

    bool readName (juce::String& name)
    {
        if (! isNameStart (*p))
            return false;
        const auto start = p;
        int length = 0;
        while (isNameChar (*p))
        {
            if (++length > maxNameLength)
                return false;
            ++p;
        }
        name = juce::String (start, p);
        return true;
    }

    /** An entity reference after its '&': a predefined one or a character number. */
    bool readReference() noexcept
    {
        for (const char* named : { "lt;", "gt;", "amp;", "quot;", "apos;" })
        {
            if (startsWith (named))
            {
                p += static_cast<int> (std::strlen (named));
                return true;
            }
        }

        if (*p != '#')
            return false;
        ++p;
        const bool hex = (*p == 'x');
        if (hex)
            ++p;

        juce::uint32 code = 0;
        int digits = 0;
        while (hex ? isHexDigit (*p) : (*p >= '0' && *p <= '9'))
        {
            if (++digits > 7)
                return false;
            code = code * (hex ? 16u : 10u) + static_cast<juce::uint32> (juce::CharacterFunctions::getHexDigitValue (*p));
            ++p;
        }
        if (digits == 0 || *p != ';' || code == 0 || code > 0x10FFFF)
            return false;
        ++p;
        return true;
    }

    /** The embedded data: base64 digits only, at most maxEmbeddedDataChars of them, in at most two elements. */
    bool readEmbeddedData()
    {
        const auto quote = *p;
        if ((quote != '"' && quote != '\'') || ++embeddedTexts > maxEmbeddedDataTexts)
            return false;
        ++p;
        size_t length = 0;
        for (auto c = *p; c != quote; c = *++p)
        {
            const bool digit =
                (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
            if (! digit || ++length > static_cast<size_t> (maxEmbeddedDataChars))
                return false;
        }
        ++p;
        embeddedChars += length;
        return true;
    }

    bool readAttributeValue()
    {
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;
        while (*p != quote)
        {
            const auto c = *p;
            if (c == 0 || c == '<' || (c < 0x20 && ! isSpace (c)))
                return false;
            ++p;
            if (c == '&' && ! readReference())
                return false;
        }
        ++p;
        return true;
    }

    /** The rest of a start tag after its name. Sets selfClosing for "<name ... />". */
    bool readAttributes (const juce::String& elementName, bool& selfClosing)
    {
        std::array<juce::String, maxAttributesPerElement> names;
        int count = 0;
        for (;;)
        {
            const bool spaced = isSpace (*p);
            skipSpace();
            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                return true;
            }
            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                selfClosing = true;
                return true;
            }

            juce::String name;
            if (! spaced || count == maxAttributesPerElement || ! readName (name))
                return false;
            for (int i = 0; i < count; ++i)
                if (names[static_cast<size_t> (i)] == name)
                    return false; // a second value for the same attribute
            names[static_cast<size_t> (count++)] = name;

            skipSpace();
            if (*p != '=')
                return false;
            ++p;
            skipSpace();
            const bool embedded = elementName == embeddedTableTag && name == embeddedDataAttribute;
            if (! (embedded ? readEmbeddedData() : readAttributeValue()))
                return false;
        }
    }

    bool readStartTag()
    {
        ++p; // '<'
        juce::String name;
        bool selfClosing = false;
        if (++elements > maxElements || ! readName (name) || ! readAttributes (name, selfClosing))
            return false;
        if (selfClosing)
            return true;
        if (depth == maxNestingDepth)
            return false;
        open[static_cast<size_t> (depth++)] = name;
        return true;
    }

    bool readEndTag()
    {
        p += 2; // "</"
        juce::String name;
        if (depth == 0 || ! readName (name) || name != open[static_cast<size_t> (depth - 1)])
            return false;
        skipSpace();
        if (*p != '>')
            return false;
        ++p;
        --depth;
        return true;
    }

    /** The root element and everything inside it, iteratively. */
    bool readRoot()
    {
        if (*p != '<' || ! isNameStart (p[1]) || ! readStartTag())
            return false;

        while (depth > 0)
        {
            skipSpace();
            if (*p != '<')
                return false; // text, or the end of the input inside an element
            if (p[1] == '/')
            {
                if (! readEndTag())
                    return false;
            }
            else if (! isNameStart (p[1]) || ! readStartTag())
            {
                return false; // comments, CDATA, processing instructions, declarations
            }
        }
        return true;
    }
};
} // namespace

bool isPlainXml (const juce::String& text, XmlTextLimits limits)
{
    const auto bytes = text.getNumBytesAsUTF8();
    if (bytes > limits.maxBytes)
        return false;
    StateXmlScanner scanner (text);
    return scanner.accepts() && bytes - scanner.embeddedChars <= limits.maxPlainBytes;
}

bool isPlainStateXml (const juce::String& text)
{
    return isPlainXml (text, stateTextLimits);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, XmlTextLimits limits)
{
    if (! isPlainXml (text, limits))
        return {};

    juce::XmlDocument doc (text);
    auto element = doc.getDocumentElement();
    if (doc.getLastParseError().isNotEmpty())
        return {};
    return element;
}

std::unique_ptr<juce::XmlElement> readUntrustedXmlFile (const juce::File& file, juce::int64 maxBytes, XmlTextLimits limits)
{
    const auto bytes = readRegularFile (file, juce::jmin (maxBytes, static_cast<juce::int64> (limits.maxBytes)));
    if (! bytes.has_value())
        return {};

    const auto* raw = static_cast<const unsigned char*> (bytes->getData());
    const auto size = static_cast<int> (bytes->getSize());
    const bool utf16 = size >= 2 && ((raw[0] == 0xFF && raw[1] == 0xFE) || (raw[0] == 0xFE && raw[1] == 0xFF));
    if (! utf16 && ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (raw), size))
        return {};

    return parseUntrustedXml (juce::String::createStringFromData (raw, size), limits);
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

    if (length > static_cast<size_t> (maxStateTextBytes)
        || ! juce::CharPointer_UTF8::isValidString (bytes + 8, static_cast<int> (length)))
        return {};

    return parseUntrustedXml (juce::String::fromUTF8 (bytes + 8, static_cast<int> (length)));
}

} // namespace vorzel
