#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vorzel::host
{
/** A host state no plug-in wrote, as a damaged or crafted session hands it to the plug-in. */
struct HostileState
{
    juce::String description;
    juce::MemoryBlock hostState; // in the host's own format (see makeHostState)
};

/** The hostile states for one format, each in that host's format:
    - VST3: component states whose framework trailer ([int64 0][private data][int64 its size]"JUCEPrivateData")
      lies about its size or holds a tree nested far deeper than any the wrapper writes;
    - LV2: state strings that are not the framework's base64 text of any block ("-1.AAAA" among them).
    `soundPluginState` is the plug-in's own state that a crafted trailer is appended to. */
std::vector<HostileState> makeHostileStates (const juce::String& formatName, const juce::String& lv2Uri,
                                             const juce::MemoryBlock& soundPluginState);
} // namespace vorzel::host
