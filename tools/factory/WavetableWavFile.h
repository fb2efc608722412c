#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Writes a wavetable as a mono 16-bit WAV file that also names its cycle size in a 'clm ' chunk
    ("<!>2048 ..."), the tag wavetable synthesizers read to cut a file into frames. */
namespace vorzel::factory
{

constexpr int wavetableSampleRate = 44100;

/** The text of the 'clm ' chunk for a cycle size, e.g. "<!>2048 00000000 wavetable Vorzel". */
juce::String cycleTagText (int cycleSize);

/** Writes the samples (clamped to [-1, 1]) under a temporary name and moves the file into place.
    Returns false when the file cannot be written. */
bool writeWavetableWav (const juce::File& file, const std::vector<float>& samples, int cycleSize);

} // namespace vorzel::factory
