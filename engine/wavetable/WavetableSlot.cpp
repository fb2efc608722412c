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
    if (numSamples < minCycleSize)
        return table; // not even one frame of the shortest size

    // Raised to the shortest frame, cut to the file's length: never below minCycleSize, so the size a state saves
    // is one this same clamp gives back unchanged.
    const int cycle = std::clamp (requestedCycleSize, minCycleSize, numSamples);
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
    return readFramePair (slot, framePairAt (slot, fi), p, interpolate);
}

} // namespace vorzel
