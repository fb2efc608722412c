/*
 * Computes the benchmark wavetables from formulas and writes them as mono WAV files, with the
 * frames laid end to end. A shape function gives one value per frame and phase, makeTable samples
 * it into a buffer, and writeTable stores that. The reader has to be told the cycle size
 * separately, since nothing here writes it into the file.
 */
#include "tools/bench/BenchWavetables.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>

namespace vorzel::bench
{

namespace
{
constexpr double twoPi = 6.283185307179586;

/** Fills frame after frame with shape (frame index, phase 0..1). */
juce::AudioBuffer<float> makeTable (const std::function<double (int, double)>& shape, int frames = benchFrames,
                                    int cycleSize = benchCycleSize)
{
    // Sample i of frame f sits at f * cycleSize + i, and phase i / cycleSize never reaches 1, so a
    // cycle does not repeat its first point.
    juce::AudioBuffer<float> table (1, frames * cycleSize);
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < cycleSize; ++i)
            table.setSample (0, f * cycleSize + i, static_cast<float> (0.8 * shape (f, static_cast<double> (i) / cycleSize)));
    return table;
}

double sineToSaw (int frame, double phase)
{
    const int harmonics = 1 + frame / 2; // 1 .. 32 partials
    double sum = 0.0;
    for (int h = 1; h <= harmonics; ++h)
        sum += std::sin (twoPi * h * phase) / h;
    // Near its jump a partial sum of this series overshoots towards about 1.852, so dividing by pi
    // / 2 would not be enough.
    return sum / 1.85; // keeps the full saw inside [-1, 1]
}

double pulseSweep (int frame, double phase)
{
    // Frame 0 is high for 5 % of the cycle, frame 63 for 95 %.
    const double width = 0.05 + 0.9 * frame / (benchFrames - 1);
    return phase < width ? 1.0 : -1.0;
}

bool writeTable (const juce::File& file, const juce::AudioBuffer<float>& table)
{
    // FileOutputStream appends to a file that already exists, so an old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (table, 0, table.getNumSamples());
}
} // namespace

std::array<juce::File, 2> writeBenchWavetables (const juce::File& folder)
{
    const std::array<juce::File, 2> files { folder.getChildFile ("bench-sine-to-saw.wav"),
                                            folder.getChildFile ("bench-pulse-sweep.wav") };
    if (! writeTable (files[0], makeTable (sineToSaw)) || ! writeTable (files[1], makeTable (pulseSweep)))
        return {};
    return files;
}

// With one frame the jmax matters: 0 / 0 would make the width NaN, every comparison false and the
// table a constant.
juce::File writeLargeWavetable (const juce::File& folder, int frames, int cycleSize)
{
    const auto file = folder.getChildFile ("bench-large-" + juce::String (frames) + "x" + juce::String (cycleSize) + ".wav");
    // A pulse whose width moves from frame to frame: cheap to make at any size, different in every frame.
    const auto pulse = [frames] (int frame, double phase)
    { return phase < 0.05 + 0.9 * frame / juce::jmax (1, frames - 1) ? 1.0 : -1.0; };
    return writeTable (file, makeTable (pulse, frames, cycleSize)) ? file : juce::File();
}

} // namespace vorzel::bench
