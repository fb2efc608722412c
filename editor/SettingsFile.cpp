#include "editor/SettingsFile.h"

#include "engine/platform/RegularFile.h"
#include "engine/state/SafeXml.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vorzel::settings
{

namespace
{
// The names the framework's properties file uses, so files written by either read in both.
const char* const rootTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";

XmlTextLimits limitsFor (juce::int64 maxBytes)
{
    // A settings value may be long (a saved sound), so the whole file may be plain text.
    return { static_cast<size_t> (maxBytes), static_cast<size_t> (maxBytes) };
}

/** The text form the framework's properties file gives an XML value. */
juce::String textOf (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** True when a value would be taken for XML by whoever asks for it as XML. */
bool looksLikeXml (const juce::String& value)
{
    return value.trimStart().startsWithChar ('<');
}
} // namespace

juce::File userSettingsFile (const juce::String& name, const juce::String& folderOutsideLinux)
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    juce::ignoreUnused (folderOutsideLinux);
    options.folderName = ".config";
#else
    options.folderName = folderOutsideLinux;
#endif
    return options.getDefaultFile();
}

std::optional<juce::StringPairArray> readSettingsFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto limits = limitsFor (maxBytes);
    const auto xml = readUntrustedXmlFile (file, maxBytes, limits);
    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return std::nullopt;

    juce::StringPairArray values (false);
    for (const auto* entry : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = entry->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;
        const auto* child = entry->getFirstChildElement();
        const auto value = child != nullptr ? textOf (*child) : entry->getStringAttribute (valueAttribute);
        // A value written as escaped text could hold XML nested deeper than the file itself, or entities that
        // expand without end, and would be parsed when asked for as XML: such a value is left out.
        if (child == nullptr && looksLikeXml (value) && ! isPlainXml (value, limits))
            continue;
        values.set (name, value);
    }
    return values;
}

bool writeSettingsFile (const juce::File& file, const juce::StringPairArray& values, juce::int64 maxBytes)
{
    if (file == juce::File() || pathKindOf (file) == PathKind::other)
        return false;

    juce::XmlElement root (rootTag);
    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = root.createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, values.getAllKeys()[i]);
        const auto& value = values.getAllValues()[i];
        if (auto child = looksLikeXml (value) ? parseUntrustedXml (value, limitsFor (maxBytes)) : nullptr)
            entry->addChildElement (child.release());
        else
            entry->setAttribute (valueAttribute, value);
    }

    // Never a file that would not be read back (escaping can make the text longer than what was read).
    if (root.toString().getNumBytesAsUTF8() > static_cast<size_t> (maxBytes))
        return false;
    return root.writeTo (file); // through a temporary file that replaces the target once complete
}

} // namespace vorzel::settings
