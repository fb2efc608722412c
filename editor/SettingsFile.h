#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The editor's small settings file (VorzelEditor.settings), in the framework's XML properties format:
    <PROPERTIES><VALUE name="..." val="..."/>...</PROPERTIES>. Every editor reads it when it opens, so it is read
    with the checks a preset gets and never with the framework's unchecked parser. */
namespace vorzel::settings
{

/** A settings file holds one value or a few: anything larger is not one of ours. */
constexpr juce::int64 maxSettingsFileBytes = 64 * 1024;

/** The values of a settings file (names match exactly). Nothing when the file is missing, is not a regular
    file (a FIFO in its place is never waited on), is larger than maxSettingsFileBytes, is not plain XML
    (nesting, size, comments and the rest as for presets) or has another root than PROPERTIES. */
std::optional<juce::StringPairArray> readSettingsFile (const juce::File& file);

/** Writes the values, each as an attribute, to a temporary file that replaces the target only once it is
    complete; readSettingsFile gives them back. Refuses (false) when the path holds something other than a
    regular file (a FIFO, device or folder there is left alone) or when the text would be larger than
    maxSettingsFileBytes. */
bool writeSettingsFile (const juce::File& file, const juce::StringPairArray& values);

} // namespace vorzel::settings
