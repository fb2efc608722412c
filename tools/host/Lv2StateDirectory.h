#pragma once

#include <juce_core/juce_core.h>

namespace vorzel::host
{
/** Writes an LV2 state directory (manifest.ttl and state.ttl) such as an LV2 host saves and restores with
    `jalv -l DIR`. The plug-in wrapper keeps our host-state blob, base64 encoded, under the property
    `<plug-in URI>:StateString`; that is the one property written here. Returns false when a file cannot be written. */
bool writeLv2StateDirectory (const juce::File& directory, const juce::String& pluginUri, const juce::MemoryBlock& hostState);

/** An LV2 state in Turtle for the given plug-in and host-state blob. Its subject is `subjectUri`, or the
    document itself (`<>`, as in a state.ttl file) when that is empty; a state kept as a string, with no file
    to stand for, needs an absolute subject. */
juce::String makeLv2StateTurtle (const juce::String& pluginUri, const juce::MemoryBlock& hostState,
                                 const juce::String& subjectUri = {});

/** The same with the state string given as it stands instead of as the base64 text of a blob: what a damaged or
    crafted session holds. It must need no escaping in a Turtle string (no quote, backslash or line break). */
juce::String makeLv2StateTurtleFromText (const juce::String& pluginUri, const juce::String& stateText,
                                         const juce::String& subjectUri = {});
} // namespace vorzel::host
