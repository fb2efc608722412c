#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vorzel::bench
{

/** What saving and restoring a whole sound costs with two tables loaded: the sizes of a host state and a preset
    (both keep the tables inside), the time of the first save, and the median time to write each and to restore a
    host state into a fresh processor, with the table files in place and with them deleted (the copies inside the
    state are decoded). */
struct StateFigures
{
    juce::int64 hostStateBytes = 0;
    juce::int64 presetBytes = 0;
    double firstStateMilliseconds = 0.0; // the first save after the loads deflates the tables
    double writeStateMilliseconds = 0.0; // later saves reuse what the first one made
    double writePresetMilliseconds = 0.0;
    double restoreFromFilesMilliseconds = 0.0;
    double restoreFromCopiesMilliseconds = 0.0;
};

/** Measures with the two tables (copied into `folder`, so deleting them there touches nothing else). Sets error
    and returns zeros when the scene cannot be set up. */
StateFigures measureStateFigures (const std::array<juce::File, 2>& tables, int cycleSize, const juce::File& folder,
                                  juce::String& error);

} // namespace vorzel::bench
