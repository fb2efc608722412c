// Band-limited playback through the processor: the sound a user hears when the sound chooses it.
#include "TestHelpers.h"
#include "engine/dsp/MathConstants.h"
#include "engine/dsp/FourierTransform.h"
#include "engine/voice/OscillatorRead.h"
#include "tools/measure/HarmonicEnergy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
/** The magnitude of the global filter's response at a frequency (both sections). */
double globalFilterGain (const LowpassCascade& c, double hz, double rate)
{
    const auto section = [w = twoPi * hz / rate] (const BiquadSection& s)
    {
        const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
        return std::abs ((static_cast<double> (s.b0) + static_cast<double> (s.b1) * z1 + static_cast<double> (s.b2) * z2)
                         / (1.0 + static_cast<double> (s.a1) * z1 + static_cast<double> (s.a2) * z2));
    };
    return section (c.section1) * section (c.section2);
}

std::vector<float> sawCycle (int n)
{
    std::vector<float> saw;
    for (int i = 0; i < n; ++i)
        saw.push_back (1.0f - 2.0f * static_cast<float> (i) / static_cast<float> (n));
    return saw;
}

/** The left channel of a held note after half a second (the envelopes settled), long enough for 48 analysis bins
    between the harmonics. */
std::vector<float> heldNote (TesselAudioProcessor& p, int note, double rate)
{
    const double f0 = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    const int settle = static_cast<int> (rate / 2.0);
    const int length = static_cast<int> (std::max (rate, 48.0 * rate / f0));
    noteOnNow (p, note);
    const auto out = render (p, settle + length);
    std::vector<float> left (out.getReadPointer (0) + settle, out.getReadPointer (0) + settle + length);
    noteOffNow (p, note);
    render (p, static_cast<int> (rate)); // the note ends
    return left;
}
} // namespace

TEST (BandLimitedPlayback, EveryCIsCleanWhereTheExactSoundAliasesAndNoneIsDull)
{
    // The saw of 2048 samples, Init patch, oscillator A alone, each C from C1 to C8 held: between the harmonics at
    // most -80 dB of their energy, and every harmonic below 18 kHz (16.5 kHz at 44.1 kHz) within 1 dB of the table's
    // own level under the patch's global filter.
    const auto saw = sawCycle (2048);
    const auto table = harmonicsOf (saw.data(), 2048, 1025);
    for (const double rate : { 44100.0, 48000.0 })
    {
        PreparedProcessor exact (rate, sawCycle (2048), 2048), clean (rate, sawCycle (2048), 2048);
        ASSERT_TRUE (exact.loaded && clean.loaded);
        clean.p.setBandLimited (true);
        clean.p.finishBackgroundWork();
        for (int octave = 1; octave <= 8; ++octave)
        {
            const int note = 12 * (octave + 1);
            const double f0 = 440.0 * std::pow (2.0, (note - 69) / 12.0);
            const auto measureOf = [&] (TesselAudioProcessor& p)
            { return measure::measureHarmonicEnergy (heldNote (p, note, rate), rate, f0, 6.0, measure::Window::blackmanHarris); };
            const auto exactEnergy = measureOf (exact.p), cleanEnergy = measureOf (clean.p);
            std::printf ("%g Hz C%d: exact %.1f dB, band-limited %.1f dB\n", rate, octave, exactEnergy.betweenToHarmonicsDb(),
                         cleanEnergy.betweenToHarmonicsDb());
            EXPECT_LT (cleanEnergy.betweenToHarmonicsDb(), -80.0) << "C" << octave << " at " << rate;

            const double top = rate < 48000.0 ? 16500.0 : 18000.0;
            const auto& filter = clean.p.getVoiceEngine().getGlobalFilter();
            const double first = std::abs (table[1]) * globalFilterGain (filter, f0, rate);
            for (int h = 2; h * f0 < top; ++h)
            {
                const double ideal =
                    20.0
                    * std::log10 (std::abs (table[static_cast<size_t> (h)]) * globalFilterGain (filter, h * f0, rate) / first);
                EXPECT_NEAR (cleanEnergy.harmonicDb (h), ideal, 1.0) << "harmonic " << h << " of C" << octave << " at " << rate;
            }
        }
    }
}

TEST (BandLimitedPlayback, AChangeOfCopyIsCrossfaded)
{
    // A voice whose pitch moves into another copy's range goes on from the copy it read (the first sample after the
    // change is still that copy's alone) and reaches the new copy's own samples after copyCrossfadeSamples.
    WavetableTable saw;
    saw.numFrames = 1;
    saw.cycleSize = 2048;
    saw.samples = sawCycle (2048);
    const auto copies = makeBandLimited (saw);
    SlotView slot;
    slot.table = &saw;
    slot.loaded = true;
    slot.bandLimited = &copies;
    CrushTable crush;
    Random15 random;
    LowpassCascade filter;
    RenderContext context { BlockSettings {}, slot, {}, {}, {}, crush, random, filter, nullptr };

    const double low = 100.0 / 48000.0, high = 3000.0 / 48000.0;
    ASSERT_NE (copies.levelFor (low), copies.levelFor (high));
    const auto alone = [&] (double increment, double phase)
    {
        CopyChoice fresh;
        return readBandLimitedOscillator (fresh, slot, context, increment, 0.0f, phase, phase).left;
    };

    CopyChoice choice;
    double phase = 0.0;
    for (int i = 0; i < 10; ++i, phase += low)
        EXPECT_EQ (readBandLimitedOscillator (choice, slot, context, low, 0.0f, phase, phase).left, alone (low, phase));
    EXPECT_EQ (readBandLimitedOscillator (choice, slot, context, high, 0.0f, phase, phase).left, alone (low, phase))
        << "the change starts from the copy read before";
    for (int i = 1; i < copyCrossfadeSamples; ++i)
    {
        phase += high;
        const float mixed = readBandLimitedOscillator (choice, slot, context, high, 0.0f, phase, phase).left;
        const float from = alone (low, phase), to = alone (high, phase);
        EXPECT_LE (mixed, std::max (from, to) + 1e-6f);
        EXPECT_GE (mixed, std::min (from, to) - 1e-6f);
    }
    phase += high;
    EXPECT_EQ (readBandLimitedOscillator (choice, slot, context, high, 0.0f, phase, phase).left, alone (high, phase))
        << "after the crossfade, the new copy alone";
}
