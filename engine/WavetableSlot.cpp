/*
 * Cuts decoded audio into equal frames and reads them back at fractional positions. Cutting works
 * on a private table and needs no lock, whereas reading relies on the frame count, cycle size and
 * frames of a slot agreeing with each other, which the caller's lock ensures.
 */
#include "engine/WavetableSlot.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

float quantiseSample (float x) noexcept
{
    // NaN would pass through std::clamp, as its comparisons are all false.
    if (std::isnan (x))
        return 0.0f;

    const float q = std::round (x * 32767.0f) / 32767.0f;
    return std::clamp (q, -1.0f, 1.0f);
}

DecodedWavetable cutIntoFrames (const float* samples, int numSamples, int requestedCycleSize)
{
    DecodedWavetable table;
    // A request of 4096 for 1000 samples becomes one frame of 1000. The minimum of 16 is not
    // capped, so fewer than 16 samples then fail the check below.
    const int cycle = requestedCycleSize < 16 ? 16 : std::min (requestedCycleSize, numSamples);

    if (numSamples <= 0 || cycle <= 0 || numSamples / cycle < 1)
        return table;

    const int count = numSamples / cycle;
    table.cycleSize = cycle;
    table.frames.assign (static_cast<size_t> (count), std::vector<float> (static_cast<size_t> (cycle), 0.0f));

    for (int i = 0; i < count; ++i)
    {
        auto& frame = table.frames[static_cast<size_t> (i)];
        const float* src = samples + static_cast<size_t> (i) * static_cast<size_t> (cycle);
        for (int j = 0; j < cycle; ++j)
            frame[static_cast<size_t> (j)] = quantiseSample (src[j]);
    }

    return table; // the samples after the last whole frame are dropped
}

float readSample (const WavetableSlot& slot, float fi, double p, bool interpolate) noexcept
{
    if (slot.frames.empty())
        return 0.0f;

    const int last = slot.numFrames.load (std::memory_order_relaxed) - 1;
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
        // At or past the end both indices name the last frame, so the blend by t cancels out.
        f1 = std::min (f0 + 1, last);
    }
    const float t = fi - static_cast<float> (f0);

    const int n = slot.cycleSize.load (std::memory_order_relaxed);
    const double x = n * p;
    const auto& frame0 = slot.frames[static_cast<size_t> (f0)];
    const auto& frame1 = slot.frames[static_cast<size_t> (f1)];

    // Frames are blended by t in both branches; the flag only adds blending between neighbouring
    // samples.
    if (interpolate)
    {
        const float xs = static_cast<float> (x);
        const int k = static_cast<int> (xs);
        // The second modulo handles negative positions: k = -3 with n = 2048 gives 2045.
        const int s0 = ((k % n) + n) % n;
        const int s1 = (s0 + 1) % n; // the cycle wraps to its first sample
        const float u = xs - static_cast<float> (k);
        const float y0 =
            frame0[static_cast<size_t> (s0)] + (frame0[static_cast<size_t> (s1)] - frame0[static_cast<size_t> (s0)]) * u;
        const float y1 =
            frame1[static_cast<size_t> (s0)] + (frame1[static_cast<size_t> (s1)] - frame1[static_cast<size_t> (s0)]) * u;
        return y0 + (y1 - y0) * t;
    }

    const int s = std::clamp (static_cast<int> (x) % n, 0, n - 1);
    return frame0[static_cast<size_t> (s)] + (frame1[static_cast<size_t> (s)] - frame0[static_cast<size_t> (s)]) * t;
}

} // namespace vorzel
