#include "engine/wavetable/WavetableSlot.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

float quantiseSample (float x) noexcept
{
    if (std::isnan (x))
        return 0.0f;

    const float q = std::round (x * 32767.0f) / 32767.0f;
    return std::clamp (q, -1.0f, 1.0f);
}

DecodedWavetable cutIntoFrames (const float* samples, int numSamples, int requestedCycleSize)
{
    DecodedWavetable table;
    const int cycle = requestedCycleSize < minCycleSize ? minCycleSize : std::min (requestedCycleSize, numSamples);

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

FramePair framePairAt (const WavetableSlot& slot, float fi) noexcept
{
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
        f1 = std::min (f0 + 1, last);
    }
    return { slot.frames[static_cast<size_t> (f0)].data(), slot.frames[static_cast<size_t> (f1)].data(),
             fi - static_cast<float> (f0) };
}

float readFramePair (const WavetableSlot& slot, const FramePair& frames, double p, bool interpolate) noexcept
{
    const int n = slot.cycleSize.load (std::memory_order_relaxed);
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

float readSample (const WavetableSlot& slot, float fi, double p, bool interpolate) noexcept
{
    if (slot.frames.empty())
        return 0.0f;
    return readFramePair (slot, framePairAt (slot, fi), p, interpolate);
}

} // namespace vorzel
