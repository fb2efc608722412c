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
    const int cycle = requestedCycleSize < minCycleSize ? minCycleSize : std::min (requestedCycleSize, numSamples);

    if (numSamples <= 0 || cycle <= 0 || numSamples / cycle < 1)
        return table;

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
    return readFramePair (table, framePairAt (table, fi), p, interpolate);
}

} // namespace vorzel
