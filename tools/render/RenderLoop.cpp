#include "tools/render/RenderLoop.h"

namespace vorzel::render
{

void appendInOrder (juce::MidiBuffer& block, juce::MidiBuffer& scratch, const juce::MidiMessage& message, int samplePosition)
{
    jassert (block.isEmpty() || block.getLastEventTime() <= samplePosition);
    // The framework encodes the one event into an empty buffer (no search); a buffer's events are stored one after
    // the other in time order, so that encoding goes at the end as it is.
    scratch.clear();
    scratch.addEvent (message, samplePosition);
    block.data.addArray (scratch.data);
}

RenderOutcome renderTimeline (const MidiTimeline& timeline, juce::int64 totalSamples, int blockSize,
                              const BlockProcessor& process, const BlockSink& sink, const ProgressHook& progress)
{
    jassert (blockSize > 0);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi, scratch;
    auto nextEvent = timeline.begin();

    for (juce::int64 start = 0; start < totalSamples; start += blockSize)
    {
        const int n = static_cast<int> (juce::jmin (static_cast<juce::int64> (blockSize), totalSamples - start));
        block.setSize (2, n, false, false, true);

        midi.clear();
        for (; nextEvent != timeline.end() && nextEvent->samplePosition < start + n; ++nextEvent)
            appendInOrder (midi, scratch, nextEvent->message, static_cast<int> (nextEvent->samplePosition - start));

        process (block, midi);

        if (! sink (block))
            return RenderOutcome::sinkFailed;

        if (progress && ! progress (start + n, totalSamples))
            return RenderOutcome::cancelled;
    }

    return RenderOutcome::finished;
}

} // namespace vorzel::render
