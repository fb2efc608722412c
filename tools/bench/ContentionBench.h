#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace vorzel::bench
{

/** What the audio thread went through in one condition of the contention benchmark. */
struct ContentionRow
{
    juce::String condition;
    int blocks = 0;
    double medianMicroseconds = 0.0;
    double p999Microseconds = 0.0;
    double maxMicroseconds = 0.0;
    int waited = 0;    // blocks in which the audio thread gave up the processor of its own accord (any wait)
    int allocated = 0; // blocks in which the audio thread allocated
};

struct ContentionSettings
{
    double sampleRate = 48000.0;
    int blockSize = 64;
    double secondsPerCondition = 5.0;
    /** The conditions to run, by name; all four when empty. */
    juce::StringArray conditions;
    /** Run inside each block, after the processor's work: lets a test plant a wait or an allocation and see that
        the benchmark reports it. */
    std::function<void()> alsoInEachBlock;
};

/** Renders 16 voices of the heavy patch in small blocks on this thread while another thread, one condition at a
    time, does nothing ("steady"), loads `largeTable` into slot A and B in a loop ("load"), saves and restores the
    state in a loop ("state"), or reads both tables as the editor's displays do, 60 times a second ("display").
    Each block is timed on the wall clock and watched for waits and allocations (measure::WaitWatch). Sets error
    and returns nothing when the scene cannot be set up. */
std::vector<ContentionRow> runContention (const juce::File& largeTable, int largeCycleSize, const ContentionSettings& settings,
                                          juce::String& error);

/** How long the calling (message) thread is held by one LOAD of the table: the whole decode when loading in
    place, the hand-over alone when the decode runs in the background. Medians over a few loads, in ms. */
struct LoadBlocking
{
    double inPlaceMilliseconds = 0.0;
    double backgroundMilliseconds = 0.0;
};
LoadBlocking measureLoadBlocking (const juce::File& table, int cycleSize);

} // namespace vorzel::bench
