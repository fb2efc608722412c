#include "engine/wavetable/WavetableTable.h"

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

WavetableTable cutIntoFrames (const float* samples, int numSamples, int requestedCycleSize)
{
    WavetableTable table;
    if (numSamples < minCycleSize)
        return table; // not even one frame of the shortest size

    // Raised to the shortest frame, cut to the file's length: never below minCycleSize, so the size a state saves
    // is one this same clamp gives back unchanged.
    const int cycle = std::clamp (requestedCycleSize, minCycleSize, numSamples);
    const int count = numSamples / cycle;
    table.numFrames = count;
    table.cycleSize = cycle;
    // The samples after the last whole frame are dropped.
    const auto used = static_cast<size_t> (count) * static_cast<size_t> (cycle);
    table.samples.resize (used);
    std::transform (samples, samples + used, table.samples.begin(), quantiseSample);
    return table;
}

float readSample (const WavetableTable& table, float fi, double p, bool interpolate) noexcept
{
    if (table.numFrames < 1)
        return 0.0f;
    return readFramePair<ScalarValues> (table, framePairAt (table, fi, true), p, interpolate, true);
}

} // namespace vorzel
