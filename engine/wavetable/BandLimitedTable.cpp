/*
 * Turns a wavetable into a stack of levels with ever fewer harmonics, so that a reader can pick
 * one whose highest harmonic stays below a limit at its phase step. Each frame is transformed
 * once, and each level is rebuilt from the leading part of that spectrum. The choice of level
 * relies on the order from most harmonics to fewest.
 */
#include "engine/wavetable/BandLimitedTable.h"

#include "engine/dsp/FourierTransform.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

namespace
{
/** The harmonic counts of the levels: from the most a frame holds, a quarter octave fewer each time, to 1. */
std::vector<int> levelHarmonics (int most)
{
    std::vector<int> counts;
    for (int k = 0;; ++k)
    {
        // Rounding down repeats small counts, and the check below drops the repeats: from 8 the
        // levels hold 8, 6, 5, 4, 3, 2, 1.
        const int count = std::max (1, static_cast<int> (std::floor (most * std::pow (2.0, -0.25 * k))));
        if (counts.empty() || count < counts.back())
            counts.push_back (count);
        if (count == 1)
            return counts;
    }
}

int levelCycleSize (int harmonics)
{
    int size = minCycleSize;
    while (size < BandLimitedTable::oversampling * harmonics)
        size *= 2;
    return size;
}
} // namespace

int BandLimitedTable::levelFor (double increment) const noexcept
{
    for (size_t k = 0; k < levels.size(); ++k)
        if (static_cast<double> (levels[k].harmonics) * increment < highestFraction)
            return static_cast<int> (k);
    // Where even the last level reaches too high, it is still the one returned; with no levels the
    // 0 is not a valid index.
    return levels.empty() ? 0 : static_cast<int> (levels.size()) - 1;
}

BandLimitedTable makeBandLimited (const WavetableTable& table, const std::function<bool()>& stop)
{
    BandLimitedTable result;
    if (table.numFrames < 1 || table.cycleSize < 2)
        return result;

    const int n = table.cycleSize;
    const int most = std::min (BandLimitedTable::maxHarmonics, n / 2);
    const auto counts = levelHarmonics (most);
    for (const int count : counts)
    {
        BandLimitedTable::Level level;
        level.harmonics = count;
        level.table.numFrames = table.numFrames;
        level.table.cycleSize = levelCycleSize (count);
        level.table.samples.reserve (static_cast<size_t> (table.numFrames) * static_cast<size_t> (level.table.cycleSize));
        result.levels.push_back (std::move (level));
    }

    for (int f = 0; f < table.numFrames; ++f)
    {
        // Asked once per frame; stopping drops the frames already built.
        if (stop && stop())
            return {};
        auto spectrum = harmonicsOf (table.frame (f), n, most + 1);
        if (2 * most == n)
            spectrum[static_cast<size_t> (most)] *= 0.5; // the frame's own half-rate harmonic, which has no mirror image
        for (auto& level : result.levels)
        {
            // One more than the harmonics, for the constant term at index 0.
            std::vector<std::complex<double>> kept (spectrum.begin(), spectrum.begin() + level.harmonics + 1);
            const auto period = periodFromHarmonics (kept, level.table.cycleSize, static_cast<double> (n));
            level.table.samples.insert (level.table.samples.end(), period.begin(), period.end());
        }
    }
    return result;
}

BandLimitedTable makeBandLimited (std::shared_ptr<const WavetableTable> table, const std::function<bool()>& stop)
{
    if (table == nullptr)
        return {};
    auto result = makeBandLimited (*table, stop);
    // Moved only after the build has read the table; a stopped build keeps its source too, without
    // levels.
    result.source = std::move (table);
    return result;
}

} // namespace vorzel
