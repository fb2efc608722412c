#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Settings files in the framework's XML properties format: <PROPERTIES><VALUE name="..." val="..."/>...</PROPERTIES>,
    where a value that is itself XML (the app's audio device setup) is kept as the VALUE's child element. The editor's
    small file (VorzelEditor.settings) and the standalone app's (Vorzel.settings) are read and written here, with the
    checks a preset gets and never with the framework's unchecked parser. */
namespace vorzel::settings
{

/** The editor's settings file holds one value or a few: anything larger is not one of ours. */
constexpr juce::int64 maxSettingsFileBytes = 64 * 1024;

/** Where the settings file `name`.settings of ours lives, where the framework's properties files keep theirs:
    ~/.config on Linux, the folder `folderOutsideLinux` (or `name` when empty) in the user's application data on
    Windows and in Application Support on macOS. Asking reads nothing. */
juce::File userSettingsFile (const juce::String& name, const juce::String& folderOutsideLinux);

/** The values of a settings file (names match exactly; a child element is given back as its XML text). Nothing when
    the file is missing, is not a regular file (a FIFO in its place is never waited on), is larger than maxBytes, is
    not plain XML (nesting, size, comments and the rest as for presets) or has another root than PROPERTIES. A value
    that looks like XML but is not plain XML (it would be parsed when asked for) is left out. */
std::optional<juce::StringPairArray> readSettingsFile (const juce::File& file, juce::int64 maxBytes = maxSettingsFileBytes);

/** Writes the values (a value that is plain XML as a child element, any other as an attribute) to a temporary file
    that replaces the target only once it is complete; readSettingsFile gives them back. Refuses (false) when the
    path holds something other than a regular file (a FIFO, device or folder there is left alone) or when the text
    would be larger than maxBytes. */
bool writeSettingsFile (const juce::File& file, const juce::StringPairArray& values, juce::int64 maxBytes = maxSettingsFileBytes);

} // namespace vorzel::settings
