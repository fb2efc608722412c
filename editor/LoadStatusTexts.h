#pragma once

#include <juce_core/juce_core.h>

/** What a name label says while a file loads in the background and when the load fails: the same words for a
    wavetable and for a preset. */
namespace vorzel::loadStatus
{
inline const juce::String loading { "Loading..." };
inline const juce::String failed { "Load failed!" };
} // namespace vorzel::loadStatus
