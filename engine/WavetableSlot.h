#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace vorzel
{

/** One oscillator's wavetable: a channel of an audio file cut into frames of cycleSize samples.
    `lock` guards every field; loaded, numFrames and cycleSize are also atomics so the renderer
    may take a first look at them without the lock. */
struct WavetableSlot
{
    std::vector<std::vector<float>> frames;
    std::atomic<int> numFrames { 0 };
    std::atomic<int> cycleSize { 0 };
    std::atomic<bool> loaded { false };
    juce::String fileName;
    juce::String filePath;
    juce::CriticalSection lock;
};

/** A finished table, built without any lock and then moved into a slot. */
struct DecodedWavetable
{
    std::vector<std::vector<float>> frames;
    int cycleSize = 0;
};

/** Rounds a sample to a multiple of 1/32767 and clamps it to [-1, 1]; NaN becomes 0. */
float quantiseSample (float x) noexcept;

/** Cuts numSamples of one channel into frames. Empty result when not even one frame fits. */
DecodedWavetable cutIntoFrames (const float* samples, int numSamples, int requestedCycleSize);

/** One wavetable sample at fractional frame position fi and cycle phase p (0 <= p < 1).
    The caller holds the slot's lock. */
float readSample (const WavetableSlot& slot, float fi, double p, bool interpolate) noexcept;

} // namespace vorzel
