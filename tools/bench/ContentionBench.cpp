/*
 * Measures how much a second thread, busy with the same processor, disturbs the thread that
 * renders. For each condition runContention builds a fresh processor, starts disturb on another
 * thread, renders and times every block on the calling thread, then stops and joins the other
 * thread before it evaluates the times. The two threads share the processor and the stop flag.
 * measureLoadBlocking is separate: it compares how long the calling thread is held by loading in
 * place and by loading in the background.
 */
#include "tools/bench/ContentionBench.h"

#include "engine/TesselAudioProcessor.h"
#include "tools/bench/BenchScenarios.h"
#include "tools/measure/WaitWatch.h"
#include "tools/render/ProcessorOverrides.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace juce
{
// The framework's own message pump step (declared in its messaging code, not in a header).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vorzel::bench
{

namespace
{
using Clock = std::chrono::steady_clock;

double microsecondsBetween (Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::micro> (b - a).count();
}

double milliseconds (Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli> (b - a).count();
}

// Picks the nearest measured value, without interpolating. The list must be sorted and not empty.
// With 3750 block times the 0.999 fraction gives 0.999 * 3749 + 0.5 = 3745.75, so index 3745, and
// four entries lie above it.
double percentile (const std::vector<double>& sorted, double fraction)
{
    const auto index = static_cast<size_t> (fraction * static_cast<double> (sorted.size() - 1) + 0.5);
    return sorted[std::min (index, sorted.size() - 1)];
}

enum class Condition
{
    steady,
    load,
    state,
    display
};

const char* nameOf (Condition c)
{
    switch (c)
    {
        case Condition::steady:
            return "steady";
        case Condition::load:
            return "load";
        case Condition::state:
            return "state";
        case Condition::display:
            return "display";
    }
    return "";
}

/** The other thread's work for one condition, repeated until stop is raised. */
void disturb (Condition condition, TesselAudioProcessor& processor, const juce::File& table, int cycleSize,
              const std::atomic<bool>& stop)
{
    // Saved once before the loop, so each round of the state condition restores the same sound and
    // not the result of the round before.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The flag is read only between rounds, so a join can last as long as one whole load or
    // restore.
    for (int round = 0; ! stop.load(); ++round)
    {
        switch (condition)
        {
            case Condition::steady:
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
                break;
            case Condition::load:
                // Even rounds load into slot 0, odd rounds into slot 1. The release that follows
                // runs on this thread too, outside the work of the timed blocks.
                processor.loadWavetable (table, cycleSize, round % 2);
                processor.releaseRetiredTables();
                break;
            case Condition::state:
            {
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                processor.releaseRetiredTables();
                break;
            }
            case Condition::display:
            {
                // Two displays, about 580 columns each, one table reference per repaint, at 60 Hz.
                const auto next = Clock::now() + std::chrono::microseconds (16667);
                float sum = 0.0f;
                for (int slot = 0; slot < 2; ++slot)
                {
                    // Holding the table in a local keeps one and the same table for the whole row
                    // of columns, even if the slot's table is asked for again elsewhere.
                    const auto shown = processor.getSlotTable (slot);
                    if (shown == nullptr)
                        continue;
                    const float framePosition = processor.curveValue (processor.displayFeed().scanPosition.load(), slot == 1)
                                                * static_cast<float> (shown->numFrames - 1);
                    for (int column = 0; column < 578; ++column)
                        sum += readSample (*shown, framePosition, column / 577.0, false);
                }
                processor.releaseRetiredTables();
                juce::ignoreUnused (sum);
                // The deadline was taken before the reads, so their time is part of the 16.7 ms
                // period and is not added to it.
                std::this_thread::sleep_until (next);
                break;
            }
        }
    }
}

/** The chord of 16 notes, sent again whenever a load has stopped the voices. */
void addChordIfSilent (const TesselAudioProcessor& processor, juce::MidiBuffer& midi)
{
    // One voice still sounding is enough to hold the chord back; it is sent again only when all
    // are silent. The first block finds none active and so starts the notes.
    if (processor.getVoiceEngine().firstActiveVoice() != nullptr)
        return;
    for (int v = 0; v < 16; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * v, static_cast<juce::uint8> (100)), 0);
}
} // namespace

std::vector<ContentionRow> runContention (const juce::File& largeTable, int largeCycleSize, const ContentionSettings& settings,
                                          juce::String& error)
{
    std::vector<ContentionRow> rows;
    for (const auto condition : { Condition::steady, Condition::load, Condition::state, Condition::display })
    {
        if (! settings.conditions.isEmpty() && ! settings.conditions.contains (nameOf (condition)))
            continue;
        // A new processor per condition keeps tables, voices and state left by one condition out
        // of the next.
        TesselAudioProcessor processor;
        for (int slot = 0; slot < 2; ++slot)
        {
            if (! processor.loadWavetable (largeTable, largeCycleSize, slot))
            {
                error = "cannot load " + largeTable.getFullPathName();
                // Rows of conditions that had already finished are dropped as well, so a caller
                // gets either the full result or an error.
                return {};
            }
        }
        for (const auto& setting : heavyPatch())
        {
            if (const auto message = render::applyParameterOverride (processor, setting); message.isNotEmpty())
            {
                error = message;
                return {};
            }
        }
        processor.prepareToPlay (settings.sampleRate, settings.blockSize);

        // The fraction is cut off: 5 s at 48000 Hz in blocks of 64 give 3750 blocks. At least one
        // is needed, because the percentiles and times.back() read from the list.
        const auto numBlocks =
            static_cast<int> (settings.secondsPerCondition * settings.sampleRate / static_cast<double> (settings.blockSize));
        std::vector<double> times;
        // The push_back below runs before the watch is read, so a growing vector could otherwise
        // be counted as an allocation of the audio thread.
        times.reserve (static_cast<size_t> (numBlocks));
        juce::AudioBuffer<float> buffer (2, settings.blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (256);

        std::atomic<bool> stop { false };
        // The lambda refers to locals of this iteration, so the thread has to be joined before
        // they go out of scope.
        std::thread other ([&] { disturb (condition, processor, largeTable, largeCycleSize, stop); });

        ContentionRow row;
        row.condition = nameOf (condition);
        // Blocks follow each other without pacing to real time, so a condition lasts as long as
        // the rendering takes, not secondsPerCondition.
        for (int b = 0; b < numBlocks; ++b)
        {
            midi.clear();
            addChordIfSilent (processor, midi);
            // Built before the start time is read, so that setting up the watch is not part of the
            // block's time.
            const measure::WaitWatch watch;
            const auto start = Clock::now();
            processor.processBlock (buffer, midi);
            if (settings.alsoInEachBlock)
                settings.alsoInEachBlock();
            const auto end = Clock::now();
            times.push_back (microsecondsBetween (start, end));
            // Counts blocks, not events: a block with three waits adds one.
            if (watch.waits() > 0)
                ++row.waited;
            if (watch.allocations() > 0)
                ++row.allocated;
        }
        stop.store (true);
        other.join();

        std::sort (times.begin(), times.end());
        row.blocks = numBlocks;
        row.medianMicroseconds = percentile (times, 0.5);
        row.p999Microseconds = percentile (times, 0.999);
        row.maxMicroseconds = times.back();
        rows.push_back (row);
    }
    return rows;
}

// Must run on the message thread, because the loop below dispatches that thread's messages itself
// until the load has reported back.
LoadBlocking measureLoadBlocking (const juce::File& table, int cycleSize)
{
    constexpr int loads = 5;
    std::vector<double> inPlace, background;
    TesselAudioProcessor processor;
    for (int i = 0; i < loads; ++i)
    {
        const auto start = Clock::now();
        processor.loadWavetable (table, cycleSize, i % 2);
        inPlace.push_back (milliseconds (start, Clock::now()));
    }
    for (int i = 0; i < loads; ++i)
    {
        // The message thread's share: starting the load, then delivering its result.
        bool done = false;
        // Adds up only the time spent starting the load and handling messages; the sleeps and the
        // polls that find nothing are left out, as the thread would be free then.
        auto held = Clock::duration::zero();
        auto start = Clock::now();
        processor.loadWavetableInBackground (table, cycleSize, i % 2, [&done] (bool) { done = true; });
        held += Clock::now() - start;
        while (! done)
        {
            start = Clock::now();
            const bool dispatched = juce::dispatchNextMessageOnSystemQueue (true);
            if (dispatched)
                held += Clock::now() - start;
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        background.push_back (std::chrono::duration<double, std::milli> (held).count());
    }
    std::sort (inPlace.begin(), inPlace.end());
    std::sort (background.begin(), background.end());
    // Index 2 of the five sorted times is the median.
    return { inPlace[loads / 2], background[loads / 2] };
}

} // namespace vorzel::bench
