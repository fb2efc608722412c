#include "engine/dsp/FourierTransform.h"
#include "engine/wavetable/BandLimitedTable.h"
#include "tools/measure/HarmonicEnergy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace vorzel;

namespace
{
/** Two frames of n samples: a saw (every harmonic, falling as 1/h) and noise (every harmonic, any phase). */
WavetableTable sawAndNoise (int n)
{
    WavetableTable table;
    table.numFrames = 2;
    table.cycleSize = n;
    std::mt19937 generator (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < n; ++i)
        table.samples.push_back (1.0f - 2.0f * static_cast<float> (i) / static_cast<float> (n));
    for (int i = 0; i < n; ++i)
        table.samples.push_back (noise (generator));
    return table;
}
} // namespace

TEST (BandLimitedTable, EachLevelKeepsItsHarmonicsAndNothingAbove)
{
    // A power-of-two cycle (fast transform) and another (direct sum), each level checked in both frames.
    for (const int n : { 2048, 600 })
    {
        const auto source = sawAndNoise (n);
        const auto bandLimited = makeBandLimited (source);
        ASSERT_FALSE (bandLimited.levels.empty());
        EXPECT_EQ (bandLimited.levels.front().harmonics, n / 2);
        EXPECT_EQ (bandLimited.levels.back().harmonics, 1);

        int previous = n;
        for (const auto& level : bandLimited.levels)
        {
            EXPECT_LT (level.harmonics, previous) << "levels fall";
            if (previous < n)
            {
                EXPECT_LT (previous, (level.harmonics + 1) * 1.1893) << "a quarter octave apart (whole counts)";
            }
            previous = level.harmonics;
            const int m = level.table.cycleSize;
            ASSERT_GE (m, BandLimitedTable::oversampling * level.harmonics);
            ASSERT_EQ (level.table.numFrames, 2);
            for (int f = 0; f < 2; ++f)
            {
                const auto want = harmonicsOf (source.frame (f), n, n / 2 + 1);
                const auto got = harmonicsOf (level.table.frame (f), m, m / 2 + 1);
                const double scale = static_cast<double> (m) / n;
                const double fundamental = std::abs (want[1]) * scale;
                for (int h = 0; h <= m / 2; ++h)
                {
                    std::complex<double> expected;
                    if (h <= level.harmonics)
                        expected = want[static_cast<size_t> (h)] * scale * (2 * h == n ? 0.5 : 1.0);
                    // float samples: their rounding is about 1e-7 of the largest
                    ASSERT_NEAR (std::abs (got[static_cast<size_t> (h)] - expected), 0.0, 1e-5 * fundamental + 1e-4)
                        << "cycle " << n << ", level of " << level.harmonics << " harmonics, frame " << f << ", harmonic " << h;
                }
            }
        }
    }
}

TEST (BandLimitedTable, TheLevelForAPitchKeepsEveryHarmonicBelowTheLimit)
{
    const auto bandLimited = makeBandLimited (sawAndNoise (2048));
    const auto& levels = bandLimited.levels;
    for (double increment = 1e-5; increment < 0.7; increment *= 1.01)
    {
        const auto k = static_cast<size_t> (bandLimited.levelFor (increment));
        ASSERT_LT (k, levels.size());
        if (k + 1 < levels.size() || levels[k].harmonics * increment < BandLimitedTable::highestFraction)
        {
            EXPECT_LT (levels[k].harmonics * increment, BandLimitedTable::highestFraction) << increment;
            if (k > 0)
            {
                EXPECT_GE (levels[k - 1].harmonics * increment, BandLimitedTable::highestFraction)
                    << "the richer level would pass the limit";
            }
        }
        else
        {
            EXPECT_EQ (levels[k].harmonics, 1) << "beyond every level: the fundamental alone";
        }
    }
    EXPECT_TRUE (makeBandLimited (WavetableTable {}).levels.empty());
}

TEST (HarmonicEnergy, MeasuresANaiveAndAnIdealSawAsTheAnalyserDoes)
{
    // One second of a saw at C4 and C7, 48 kHz: read naively from its formula (every harmonic, the ones past half the
    // rate folding back) and summed from its harmonics below half the rate. The naive figures are the ones a
    // spectrum analyser gives for these notes (about -22 and -12.5 dB), the ideal one lies below -80 dB.
    struct Case
    {
        double note;
        double naiveDb;
    };
    const double rate = 48000.0;
    for (const auto& c : { Case { 60.0, -21.8 }, Case { 96.0, -12.5 } })
    {
        const double f0 = 440.0 * std::pow (2.0, (c.note - 69.0) / 12.0);
        std::vector<float> naive (48000), ideal (48000);
        const int count = static_cast<int> ((rate / 2.0) / f0);
        for (size_t n = 0; n < naive.size(); ++n)
        {
            const double t = static_cast<double> (n) / rate;
            const double phase = f0 * t - std::floor (f0 * t);
            naive[n] = static_cast<float> (1.0 - 2.0 * phase);
            double sum = 0.0;
            for (int h = 1; h <= count; ++h)
                sum += std::sin (6.283185307179586 * h * f0 * t) / h;
            ideal[n] = static_cast<float> (2.0 / 3.141592653589793 * sum);
        }
        const auto naiveEnergy = measure::measureHarmonicEnergy (naive, rate, f0);
        EXPECT_NEAR (naiveEnergy.betweenToHarmonicsDb(), c.naiveDb, 1.0) << "note " << c.note;
        const auto idealEnergy = measure::measureHarmonicEnergy (ideal, rate, f0);
        EXPECT_LT (idealEnergy.betweenToHarmonicsDb(), -80.0) << "note " << c.note;
        EXPECT_NEAR (idealEnergy.harmonicDb (2), 20.0 * std::log10 (0.5), 0.05) << "the second harmonic at half the first";
    }
}

TEST (BandLimitedTable, EveryCPlaysCleanAndFull)
{
    // A saw of 2048 samples, each C from C1 to C8 read from the level its pitch takes: the energy between the
    // harmonics at most -80 dB of theirs, and every harmonic below 18 kHz (16.5 kHz at 44.1 kHz) within 1 dB of the
    // table's own. Measured with the Blackman-Harris window, whose side lobes stay below what is measured.
    WavetableTable saw;
    saw.numFrames = 1;
    saw.cycleSize = 2048;
    for (int i = 0; i < 2048; ++i)
        saw.samples.push_back (1.0f - 2.0f * static_cast<float> (i) / 2048.0f);
    const auto bandLimited = makeBandLimited (saw);
    const auto table = harmonicsOf (saw.frame (0), 2048, 1025);

    for (const double rate : { 44100.0, 48000.0 })
    {
        const double top = rate < 48000.0 ? 16500.0 : 18000.0;
        for (int octave = 1; octave <= 8; ++octave)
        {
            const double f0 = 440.0 * std::pow (2.0, (12.0 * (octave + 1) - 69.0) / 12.0);
            const double increment = f0 / rate;
            const auto& level = bandLimited.levels[static_cast<size_t> (bandLimited.levelFor (increment))].table;
            const auto frames = framePairAt (level, 0.0f, true);
            // at least 48 analysis bins between harmonics
            std::vector<float> out (static_cast<size_t> (std::max (rate, 48.0 * rate / f0)));
            double phase = 0.0;
            for (auto& y : out)
            {
                y = readBandLimited<ScalarValues> (level, frames, phase);
                phase += increment;
                phase = phase >= 1.0 ? phase - 1.0 : phase;
            }
            const auto energy = measure::measureHarmonicEnergy (out, rate, f0, 6.0, measure::Window::blackmanHarris);
            EXPECT_LT (energy.betweenToHarmonicsDb(), -80.0) << "C" << octave << " at " << rate;
            for (int h = 2; h * f0 < top; ++h)
            {
                const double ideal = 20.0 * std::log10 (std::abs (table[static_cast<size_t> (h)]) / std::abs (table[1]));
                ASSERT_NEAR (energy.harmonicDb (h), ideal, 1.0) << "harmonic " << h << " of C" << octave << " at " << rate;
            }
        }
    }
}
