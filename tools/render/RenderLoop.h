#pragma once

#include "tools/render/MidiTimeline.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace vorzel::render
{

/** Renders one block in place: the processor's processBlock, or a stand-in in tests. */
using BlockProcessor = std::function<void (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)>;

/** Takes a finished block (its sample count is the block's size); false when it could not be kept. */
using BlockSink = std::function<bool (const juce::AudioBuffer<float>& block)>;

/** Told how far the render has come after every block; false asks the render to stop. */
using ProgressHook = std::function<bool (juce::int64 samplesDone, juce::int64 samplesTotal)>;

enum class RenderOutcome
{
    finished,
    sinkFailed,
    cancelled
};

/** Adds an event at the end of a block's MIDI buffer in time proportional to its size, where the framework's
    addEvent looks through every event already there (a block of n events took time n squared). The event must not
    lie before the buffer's last one, as the timeline's events never do. `scratch` is any buffer, reused. */
void appendInOrder (juce::MidiBuffer& block, juce::MidiBuffer& scratch, const juce::MidiMessage& message, int samplePosition);

/** Renders totalSamples samples in consecutive stereo blocks of blockSize (the last one shorter when needed).
    Block k covers samples [k * blockSize, k * blockSize + n); its MIDI buffer holds every timeline event inside
    that range, in timeline order, at its offset from the block's start. Events at or after totalSamples are
    never delivered. */
RenderOutcome renderTimeline (const MidiTimeline& timeline, juce::int64 totalSamples, int blockSize,
                              const BlockProcessor& process, const BlockSink& sink, const ProgressHook& progress);

} // namespace vorzel::render
