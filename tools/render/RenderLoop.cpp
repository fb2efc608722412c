#include "tools/render/RenderLoop.h"

namespace vorzel::render
{

RenderOutcome renderTimeline (const MidiTimeline& timeline, juce::int64 totalSamples, int blockSize,
                              const BlockProcessor& process, const BlockSink& sink, const ProgressHook& progress)
{
    jassert (blockSize > 0);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    auto nextEvent = timeline.begin();

    for (juce::int64 start = 0; start < totalSamples; start += blockSize)
    {
        const int n = static_cast<int> (juce::jmin (static_cast<juce::int64> (blockSize), totalSamples - start));
        block.setSize (2, n, false, false, true);

        midi.clear();
        for (; nextEvent != timeline.end() && nextEvent->samplePosition < start + n; ++nextEvent)
            midi.addEvent (nextEvent->message, static_cast<int> (nextEvent->samplePosition - start));

        process (block, midi);

        if (! sink (block))
            return RenderOutcome::sinkFailed;

        if (progress && ! progress (start + n, totalSamples))
            return RenderOutcome::cancelled;
    }

    return RenderOutcome::finished;
}

} // namespace vorzel::render
