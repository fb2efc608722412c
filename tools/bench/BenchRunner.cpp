/*
 * Renders held notes through a fresh processor and measures the CPU time the calling thread spends
 * on it. Tables, parameters, voice path and band-limited copies are all set up before the clock is
 * first read, and an override that fails ends the run early with only the error filled in. The two
 * converters divide by the figures of a measurement, so they need one that came back without an
 * error.
 */
#include "tools/bench/BenchRunner.h"

#include "engine/TesselAudioProcessor.h"
#include "tools/render/ProcessorOverrides.h"
#include "tools/render/RenderLoop.h"

#include <cmath>
#include <ctime>

namespace vorzel::bench
{

namespace
{
// Counts the calling thread alone: time asleep or work done by other threads does not show. Only
// the difference of two readings means anything.
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

/** All notes start together at sample 0 and are held to the end: every voice sounds for the whole render. */
render::MidiTimeline heldChord (int voices)
{
    render::MidiTimeline timeline;
    // Steps of three semitones give each voice a note of its own: 16 voices span notes 40 to 85.
    for (int v = 0; v < voices; ++v)
        timeline.push_back ({ 0, juce::MidiMessage::noteOn (1, 40 + 3 * v, static_cast<juce::uint8> (100)) });
    return timeline;
}
} // namespace

Measurement runScenario (const Scenario& scenario, const std::array<juce::File, 2>& wavetables, const BenchSettings& settings)
{
    Measurement result;
    TesselAudioProcessor processor;

    for (int slot = 0; slot < 2; ++slot)
    {
        const render::WavetableOverride table { wavetables[static_cast<size_t> (slot)].getFullPathName(), settings.cycleSize };
        if (const auto error = render::applyWavetableOverride (processor, table, slot); error.isNotEmpty())
        {
            result.error = error;
            return result;
        }
    }

    for (const auto& setting : scenario.patch)
    {
        if (const auto error = render::applyParameterOverride (processor, setting); error.isNotEmpty())
        {
            result.error = error;
            return result;
        }
    }

    processor.setVoicePath (settings.path);
    processor.prepareToPlay (settings.sampleRate, settings.blockSize);
    if (settings.bandLimited)
    {
        processor.setBandLimited (true);
        processor.finishBackgroundWork(); // the copies, made before the clock starts
    }

    result.samples = static_cast<juce::int64> (std::llround (settings.secondsPerScenario * settings.sampleRate));
    float peak = 0.0f;

    const double start = threadCpuSeconds();
    render::renderTimeline (
        heldChord (scenario.voices), result.samples, settings.blockSize,
        [&processor] (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) { processor.processBlock (block, midi); },
        [&peak] (const juce::AudioBuffer<float>& block)
        {
            // This scan runs between the two clock readings, so its small cost is part of every
            // result alike.
            peak = juce::jmax (peak, block.getMagnitude (0, block.getNumSamples()));
            return true;
        },
        {});
    result.cpuSeconds = threadCpuSeconds() - start;

    for (int v = 0; v < numVoices; ++v)
        result.voicesSounding += processor.getVoiceEngine().getVoice (v).active ? 1 : 0;
    result.peak = peak;
    return result;
}

double realtimeFactor (const Measurement& m, double sampleRate)
{
    // 960000 samples at 48000 Hz are 20 s of audio; rendered in 0.5 s of CPU that is a factor of
    // 40.
    return (static_cast<double> (m.samples) / sampleRate) / m.cpuSeconds;
}

double nanosecondsPerVoiceSample (const Measurement& m, int voices)
{
    return 1.0e9 * m.cpuSeconds / (static_cast<double> (m.samples) * voices);
}

} // namespace vorzel::bench
