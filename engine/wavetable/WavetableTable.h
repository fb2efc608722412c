#pragma once

#include "engine/dsp/AlwaysInline.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace vorzel
{

/** The cycle size a state or preset asks for when it names none. */
constexpr int defaultCycleSize = 2048;

/** The shortest frame the loader cuts: smaller requests are raised to it, and a file shorter than it gives no
    table (one frame of the whole file would be saved with a cycle size that a restore raises past the file). */
constexpr int minCycleSize = 16;

/** One oscillator's wavetable: a channel of an audio file cut into frames of cycleSize samples, stored frame
    after frame in one allocation. Never changed once a slot has published it, so any thread may read it for
    as long as it holds it. */
struct WavetableTable
{
    std::vector<float> samples; // numFrames * cycleSize
    int numFrames = 0;
    int cycleSize = 0;
    juce::String fileName; // without extension, as the editor shows it
    juce::String filePath;

    const float* frame (int index) const noexcept
    {
        return samples.data() + static_cast<size_t> (index) * static_cast<size_t> (cycleSize);
    }
};

/** Rounds a sample to a multiple of 1/32767 and clamps it to [-1, 1]; NaN becomes 0. */
float quantiseSample (float x) noexcept;

/** Cuts numSamples of one channel into frames of the requested size, raised to minCycleSize and cut to the file's
    length. No frames when not even one frame of minCycleSize fits, so every table it gives restores to itself:
    asked again for its own cycle size, it cuts the same frames. */
WavetableTable cutIntoFrames (const float* samples, int numSamples, int requestedCycleSize);

/** The two neighbouring frames that a fractional frame position fi crossfades, and the crossfade amount:
    fi truncated toward zero and clamped to the table (a negative position pairs frames 0 and 1). */
struct FramePair
{
    const float* frame0;
    const float* frame1;
    float t;
};

/** The frame pair at fi. The table must hold frames. */
VORZEL_ALWAYS_INLINE FramePair framePairAt (const WavetableTable& table, float fi) noexcept
{
    const int last = table.numFrames - 1;
    int f0 = static_cast<int> (fi);
    int f1;
    if (f0 < 0)
    {
        f0 = 0;
        f1 = std::min (1, last);
    }
    else
    {
        f0 = std::min (f0, last);
        f1 = std::min (f0 + 1, last);
    }
    return { table.frame (f0), table.frame (f1), fi - static_cast<float> (f0) };
}

/** One sample of a frame pair at cycle phase p (0 <= p < 1): linear between the cycle's samples (the cycle
    wraps to its first sample) or truncated, then crossfaded between the two frames. */
VORZEL_ALWAYS_INLINE float readFramePair (const WavetableTable& table, const FramePair& frames, double p,
                                          bool interpolate) noexcept
{
    const int n = table.cycleSize;
    const double x = n * p;
    const float* frame0 = frames.frame0;
    const float* frame1 = frames.frame1;
    const float t = frames.t;

    if (interpolate)
    {
        const float xs = static_cast<float> (x);
        const int k = static_cast<int> (xs);
        // k mod n, taken without a division in the usual case 0 <= k <= n
        const int s0 = (k >= 0 && k < n) ? k : (k == n ? 0 : ((k % n) + n) % n);
        const int s1 = s0 + 1 == n ? 0 : s0 + 1; // the cycle wraps to its first sample
        const float u = xs - static_cast<float> (k);
        const float y0 = frame0[s0] + (frame0[s1] - frame0[s0]) * u;
        const float y1 = frame1[s0] + (frame1[s1] - frame1[s0]) * u;
        return y0 + (y1 - y0) * t;
    }

    const int whole = static_cast<int> (x);
    const int s = (whole >= 0 && whole < n) ? whole : std::clamp (whole % n, 0, n - 1);
    return frame0[s] + (frame1[s] - frame0[s]) * t;
}

/** One wavetable sample at fractional frame position fi and cycle phase p (0 <= p < 1); 0 for a table without
    frames. */
float readSample (const WavetableTable& table, float fi, double p, bool interpolate) noexcept;

} // namespace vorzel
