// vorzel-host-fixture: prepares what the real-host tests hand to a host.
//
//   vorzel-host-fixture --wavetable OUT.wav --state OUT.bin [--lv2-state DIR --uri URI]
//
// Writes a test wavetable (8 frames of 2048 samples, a sine growing a second and third harmonic from frame to
// frame), loads it into both oscillators of a processor, and saves that processor's host state: the raw blob
// (what getStateInformation returns) and, when asked, an LV2 state directory holding the same blob. A host
// restoring either plays the wavetable; without it a fresh instance is silent.

#include "Lv2StateDirectory.h"
#include "ToolArguments.h"

#include "engine/TesselAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
using vorzel::TesselAudioProcessor;
using vorzel::tools::argumentFile;
using vorzel::tools::optionValue;

constexpr int testCycleSize = 2048;
constexpr int testNumFrames = 8;

/** Frame k: sin x + h (0.3 sin 2x + 0.15 sin 3x) with h rising from 0 to 1 over the frames; the fundamental
    always dominates, so a recording's strongest partial is the note's own frequency. */
bool writeTestWavetable (const juce::File& file)
{
    juce::AudioBuffer<float> samples (1, testCycleSize * testNumFrames);
    for (int frame = 0; frame < testNumFrames; ++frame)
    {
        const double h = frame / static_cast<double> (testNumFrames - 1);
        for (int i = 0; i < testCycleSize; ++i)
        {
            const double x = juce::MathConstants<double>::twoPi * i / testCycleSize;
            const double y = std::sin (x) + h * (0.3 * std::sin (2.0 * x) + 0.15 * std::sin (3.0 * x));
            samples.setSample (0, frame * testCycleSize + i, static_cast<float> (0.6 * y));
        }
    }

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

int fail (const juce::String& message)
{
    std::cerr << "vorzel-host-fixture: " << message << std::endl;
    return 1;
}

int run (const juce::StringArray& args)
{
    if (optionValue (args, "--wavetable").isEmpty() || optionValue (args, "--state").isEmpty()
        || (args.contains ("--lv2-state") && optionValue (args, "--uri").isEmpty()))
    {
        std::cerr << "usage: vorzel-host-fixture --wavetable OUT.wav --state OUT.bin [--lv2-state DIR --uri URI]\n";
        return 2;
    }

    const auto wavetable = argumentFile (optionValue (args, "--wavetable"));
    if (! writeTestWavetable (wavetable))
        return fail ("cannot write " + wavetable.getFullPathName());

    TesselAudioProcessor processor;
    for (int slot = 0; slot < 2; ++slot)
        if (! processor.loadWavetable (wavetable, testCycleSize, slot) || processor.getSlotNumFrames (slot) != testNumFrames)
            return fail ("the processor did not take " + wavetable.getFullPathName() + " into slot " + juce::String (slot));

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto stateFile = argumentFile (optionValue (args, "--state"));
    if (! stateFile.replaceWithData (state.getData(), state.getSize()))
        return fail ("cannot write " + stateFile.getFullPathName());
    std::cout << "wavetable " << wavetable.getFullPathName() << " (" << testNumFrames << " frames of " << testCycleSize
              << "), host state " << stateFile.getFullPathName() << " (" << state.getSize() << " bytes)" << std::endl;

    if (args.contains ("--lv2-state"))
    {
        const auto directory = argumentFile (optionValue (args, "--lv2-state"));
        if (! vorzel::host::writeLv2StateDirectory (directory, optionValue (args, "--uri"), state))
            return fail ("cannot write the LV2 state in " + directory.getFullPathName());
        std::cout << "LV2 state " << directory.getFullPathName() << std::endl;
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    return vorzel::tools::runTool (argc, argv, run);
}
