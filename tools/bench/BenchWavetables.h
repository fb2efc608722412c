#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vorzel::bench
{

constexpr int benchCycleSize = 2048;
constexpr int benchFrames = 64;

/** Writes the two benchmark wavetables (64 frames of 2048 samples each) into the folder as 16-bit WAV
    files: A morphs from a sine to a band-limited saw, B sweeps the width of a pulse. Returns their files,
    or empty files when writing failed. */
std::array<juce::File, 2> writeBenchWavetables (const juce::File& folder);

/** Writes a table of frames x cycleSize samples (a pulse of moving width) as a 16-bit WAV file into the folder;
    an empty file when writing failed. */
juce::File writeLargeWavetable (const juce::File& folder, int frames, int cycleSize);

} // namespace vorzel::bench
