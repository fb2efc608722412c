#include "editor/SettingsFile.h"

#include "engine/platform/RegularFile.h"
#include "engine/state/SafeXml.h"

namespace vorzel::settings
{

namespace
{
// The names the framework's properties file uses, so files written by either read in both.
const char* const rootTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";
} // namespace

std::optional<juce::StringPairArray> readSettingsFile (const juce::File& file)
{
    const auto xml = readUntrustedXmlFile (file, maxSettingsFileBytes);
    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return std::nullopt;

    juce::StringPairArray values (false);
    for (const auto* entry : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = entry->getStringAttribute (nameAttribute);
        if (name.isNotEmpty())
            values.set (name, entry->getStringAttribute (valueAttribute));
    }
    return values;
}

bool writeSettingsFile (const juce::File& file, const juce::StringPairArray& values)
{
    if (file == juce::File() || pathKindOf (file) == PathKind::other)
        return false;

    juce::XmlElement root (rootTag);
    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = root.createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, values.getAllKeys()[i]);
        entry->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    // Never a file that would not be read back (escaping can make the text longer than what was read).
    if (root.toString().getNumBytesAsUTF8() > static_cast<size_t> (maxSettingsFileBytes))
        return false;
    return root.writeTo (file); // through a temporary file that replaces the target once complete
}

} // namespace vorzel::settings
