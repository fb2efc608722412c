#pragma once

#include <juce_core/juce_core.h>

namespace vorzel::host
{
/** What a host keeps in its project for a plug-in whose own state (getStateInformation) is `pluginState`:
    the same bytes the host's getStateInformation returns after the plug-in has been given that state, and so
    what its setStateInformation restores a session from.
    - VST3: the framework host's record of the plug-in's component state (a "VST3PluginState" element holding
      the component's stream, base64 encoded, wrapped like any framework state blob).
    - LV2: an LV2 state in Turtle whose one property is the wrapper's base64 string of the plug-in's state.
    Returns an empty block for a format it does not know. */
juce::MemoryBlock makeHostState (const juce::String& formatName, const juce::String& lv2Uri,
                                 const juce::MemoryBlock& pluginState);

/** The LV2 host state (as makeHostState) whose state string is `stateText` as it stands, not the base64 text of a
    blob: what a damaged or crafted session hands the plug-in. */
juce::MemoryBlock makeLv2HostStateFromText (const juce::String& lv2Uri, const juce::String& stateText);
} // namespace vorzel::host
