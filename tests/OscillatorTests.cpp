/*
 * Checks the oscillator path from its small parts up to rendered audio. The first tests call the
 * random source, scan, curve, crush, grit, mixing and clipping functions directly and compare them
 * with values worked out by hand. The later ones load a table into a processor, play a note
 * through whole blocks and measure the output: its pitch, its level, the order of the frames and
 * whether samples stay finite. Tests that play several notes prepare the processor again before
 * each new one, so no earlier voice is left sounding.
 */
#include "TestHelpers.h"

#include "engine/voice/Modulation.h"
#include "engine/dsp/Curve.h"
#include "engine/dsp/Lfo.h"
#include "engine/dsp/Random15.h"
#include "engine/voice/Scan.h"
#include "engine/dsp/VoiceMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorzel;
using namespace vorzel::test;

TEST (Random15, MatchesTheClassicRandSequence)
{
    // The sequence starts from a fixed state, so two new generators give the same numbers; the
    // second one below begins at 41 again.
    Random15 r;
    const int expected[] = { 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464 };
    for (const int e : expected)
        EXPECT_EQ (r.next(), e);

    Random15 u;
    // The divisor is 32767 and not 32768, so a draw of 32767 gives exactly 1.0: the range includes
    // its upper end.
    EXPECT_EQ (u.uniform(), 41.0f / 32767.0f);
}

TEST (Scan, StylesAtTheirTurningPoints)
{
    const double rate = 1000.0;
    const float evoTime = 0.1f; // 100 samples per traverse
    // The engine's time is a float, so 0.1f is widened here too. It differs from 0.1 by about 1.5
    // parts in 10^8, which would shift inc by about 1.5e-10, far more than the 1.0e-12 allowed
    // below.
    const double inc = 1.0 / (static_cast<double> (0.1f) * rate);

    // Style 0 wraps and keeps the overshoot: 0.995 + 0.01 becomes 0.005, not 0.
    Voice fwd;
    fwd.scanPosition = 1.0 - inc * 0.5;
    advanceScan (fwd, evoTime, 0.0f, rate);
    EXPECT_NEAR (fwd.scanPosition, inc * 0.5, 1.0e-12);

    // Style 1 stops at exactly 1 and marks the scan as held.
    Voice stay;
    stay.scanPosition = 1.0 - inc * 0.5;
    advanceScan (stay, evoTime, 1.0f, rate);
    EXPECT_EQ (stay.scanPosition, 1.0);
    EXPECT_TRUE (stay.scanHeld);

    // Style 2 drops the overshoot: it stops at the end it reached and turns round there, so the
    // next step goes the other way.
    Voice bounce;
    bounce.scanPosition = 1.0 - inc * 0.5;
    advanceScan (bounce, evoTime, 2.0f, rate);
    EXPECT_EQ (bounce.scanPosition, 1.0);
    EXPECT_EQ (bounce.scanDirection, -1);
    bounce.scanPosition = inc * 0.5;
    advanceScan (bounce, evoTime, 2.0f, rate);
    EXPECT_EQ (bounce.scanPosition, 0.0);
    EXPECT_EQ (bounce.scanDirection, 1);

    Voice bwdStay; // a fresh note holds at 0 from the first sample
    advanceScan (bwdStay, evoTime, 3.0f, rate);
    EXPECT_EQ (bwdStay.scanPosition, 0.0);
    EXPECT_TRUE (bwdStay.scanHeld);

    Voice bwd; // a fresh note wraps to just below 1
    advanceScan (bwd, evoTime, 4.0f, rate);
    EXPECT_NEAR (bwd.scanPosition, 1.0 - inc, 1.0e-12);

    Voice clamped; // times below 0.1 s behave as 0.1 s, styles outside 0..4 as the nearest one
    advanceScan (clamped, 0.001f, 9.0f, rate);
    EXPECT_NEAR (clamped.scanPosition, 1.0 - inc, 1.0e-12);
}

TEST (Scan, HeldScanStaysAtOneInTheRenderer)
{
    PreparedProcessor prepared (44100.0, sineTable (64, 4), 64);
    ASSERT_TRUE (prepared.loaded);
    auto& p = prepared.p;
    setParam (p, "evoTime", 0.1f);
    setParam (p, "scanStyle", 1.0f);
    render (p, 1);
    noteOnNow (p, 60, 100);
    // A traverse of 0.1 s takes 4410 samples, so the scan has reached its end within these 5000.
    render (p, 5000);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).scanPosition, 1.0);
    setParam (p, "scanStyle", 0.0f); // a held scan stays held until the next note
    render (p, 1000);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).scanPosition, 1.0);
    // The display gets the held position too, as a float.
    EXPECT_EQ (p.displayFeed().scanPosition.load(), 1.0f);
}

TEST (CurveValue, LinearAndStepped)
{
    // 31 squared is 961, so the last point is exactly 1. A curve with unequal steps makes a wrong
    // index show up, which a straight ramp would hide when interpolating.
    std::array<std::atomic<float>, 32> points;
    for (int k = 0; k < 32; ++k)
        points[static_cast<size_t> (k)].store (static_cast<float> (k * k) / 961.0f);

    const float p15 = 225.0f / 961.0f, p16 = 256.0f / 961.0f;
    // Position 0.5 maps to 0.5 * 31 = 15.5, halfway between points 15 and 16. The stepped form
    // takes the lower point, and positions outside 0..1 are held at the ends.
    EXPECT_FLOAT_EQ (curveValueOf (points, 0.5f, false), (p15 + p16) * 0.5f);
    EXPECT_EQ (curveValueOf (points, 0.5f, true), p15);
    EXPECT_EQ (curveValueOf (points, 1.0f, false), 1.0f);
    EXPECT_EQ (curveValueOf (points, 7.0f, true), 1.0f);
    EXPECT_EQ (curveValueOf (points, -0.2f, false), 0.0f);
    EXPECT_EQ (curveValueOf (points, 0.0f, true), 0.0f);
}

TEST (CrushSample, QuantisesBelowSixteenBits)
{
    EXPECT_EQ (crushSample (0.123456f, 16.0f), 0.123456f);
    // 15.9 bits still pass the sample through unchanged, so the bypass begins a little below 16.
    EXPECT_EQ (crushSample (0.123456f, 15.9f), 0.123456f);
    // The scale is 2^bits - 1 and halves round away from zero: 0.5 * 255 = 127.5 becomes 128, and
    // -0.3 * 15 = -4.5 becomes -5.
    EXPECT_EQ (crushSample (0.5f, 8.0f), 128.0f / 255.0f);
    EXPECT_EQ (crushSample (-0.3f, 4.0f), -5.0f / 15.0f);
    // A fractional depth is used as it is, with a scale of about 180.02; it is not rounded to
    // whole bits first.
    const float q = std::pow (2.0f, 7.5f) - 1.0f;
    EXPECT_EQ (crushSample (0.3f, 7.5f), std::round (0.3f * q) / q);
}

TEST (Grit, QuantisesReadPhase)
{
    // gritPhase takes the cubed factor ready made, not the control value. Half grit gives 0.125,
    // and 2048 * 0.125 = 256 steps; 0.51 * 256 = 130.56 is then cut down to 130.
    const float half = std::pow (1.0f - 0.5f, 3.0f);
    EXPECT_EQ (gritPhase (0.51, 2048, half), 130.0 / 256.0); // 256 steps
    EXPECT_EQ (gritPhase (0.51, 2048, 0.0f), 3.0 / 6.0);     // grit 1: never fewer than 6 steps
    EXPECT_EQ (gritPhase (0.99, 0, 1.0f), 5.0 / 6.0);        // empty slot counts as 6
    EXPECT_EQ (wrapPhase (-0.25), 0.75);
    // Wrapping must cope with negative phases and with several whole cycles at once.
    EXPECT_EQ (wrapPhase (2.5), 0.5);
}

TEST (VoiceMix, StereoPairWidthAndPhase)
{
    // The pair is its mean plus and minus half the difference times the width: here 0.5 +/- 0.3 at
    // width 1, and 0.5 on both sides at width 0.
    const auto full = stereoPair (0.8f, 0.2f, 1.0f);
    EXPECT_FLOAT_EQ (full.left, 0.8f);
    EXPECT_FLOAT_EQ (full.right, 0.2f);
    const auto mono = stereoPair (0.8f, 0.2f, 0.0f);
    EXPECT_FLOAT_EQ (mono.left, 0.5f);
    EXPECT_FLOAT_EQ (mono.right, 0.5f);
}

TEST (VoiceMix, MixAndRingModulation)
{
    // The fields are the stereo sample, whether the slot holds a table, the shifted phase and the
    // level.
    OscillatorOutput a { { 0.5f, -0.5f }, true, 0.0f, 0.8f };
    OscillatorOutput b { { 0.25f, 0.75f }, true, 0.0f, 0.4f };

    // The last two arguments are the ring amount and the mix. Each side is scaled by its own
    // level, so A alone gives 0.5 * 0.8 = 0.4.
    const auto onlyA = ringModAndMix (a, b, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (onlyA.left, 0.4f);
    EXPECT_FLOAT_EQ (onlyA.right, -0.4f);
    const auto onlyB = ringModAndMix (a, b, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (onlyB.left, 0.1f);
    EXPECT_FLOAT_EQ (onlyB.right, 0.3f);

    const auto ring = ringModAndMix (a, b, 1.0f, 0.5f);
    // The ring level blends both levels by the mix, here 0.6, which makes the left side about
    // 0.106.
    const float ringGain = 0.5f * 0.4f + 0.5f * 0.8f;
    // This constant lies about 1 part in 10^5 below the square root of 2. FLOAT_EQ allows only
    // four units in the last place, so the exact root would not match.
    EXPECT_FLOAT_EQ (ring.left, 0.5f * 0.25f * ringGain * 1.41419995f);
    EXPECT_FLOAT_EQ (ring.right, -0.5f * 0.75f * ringGain * 1.41419995f);

    // Slot B empty: A is ring-modulated by a sine at B's shifted phase, with no dry signal.
    OscillatorOutput emptyB { {}, false, 0.25f, 0.4f };
    const auto withSine = ringModAndMix (a, emptyB, 1.0f, 0.0f);
    // At phase 0.25 the sine is 1. With mix 0 only A's level of 0.8 counts, so B's 0.4 has no
    // effect.
    const float sine = std::sin (6.2831855f * 0.25f);
    EXPECT_FLOAT_EQ (withSine.left, 0.5f * sine * 0.8f * 1.41419995f);
    EXPECT_FLOAT_EQ (withSine.right, -0.5f * sine * 0.8f * 1.41419995f);
}

TEST (VoiceBus, SoftClip)
{
    EXPECT_EQ (softClip (0.0f), 0.0f);
    // The curve is 0.3 x / (1 + 0.3 |x|): odd, and nearing 1 without reaching it at an input of a
    // million.
    EXPECT_FLOAT_EQ (softClip (1.0f), 0.3f / 1.3f);
    EXPECT_FLOAT_EQ (softClip (-10.0f), -3.0f / 4.0f);
    EXPECT_LT (softClip (1.0e6f), 1.0f);
}

namespace
{
struct RenderFixture : ::testing::Test
{
    // The processor is not prepared here, so each test has to choose its sample rate before it
    // loads and plays.
    TesselAudioProcessor p;
    TempFolder tmp;

    void load (int slot, const std::vector<float>& samples, int cycle) { ASSERT_TRUE (loadTable (p, tmp, slot, samples, cycle)); }

    // Plays one note at full velocity from the first sample, in blocks of 512. The callback runs
    // for each block and adds the note-on to block 0 only, so the note is held to the end.
    juce::AudioBuffer<float> play (int note, int samples)
    {
        return render (p, samples, 512,
                       [note] (int block, juce::MidiBuffer& m)
                       {
                           if (block == 0)
                               m.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (127)), 0);
                       });
    }
};
} // namespace

TEST_F (RenderFixture, NoteSoundsAtItsPitch)
{
    p.prepareToPlay (44100.0, 512);
    load (0, sineTable (2048, 1), 2048);

    struct Case
    {
        int note;
        const char* octave;
        double expectedHz;
    };
    const Case cases[] = { { 69, "0", 440.0 }, { 57, "0", 220.0 }, { 69, "1", 880.0 } };
    for (const auto& c : cases)
    {
        setParam (p, "octaveA", juce::String (c.octave).getFloatValue());
        // Preparing again clears the voice of the previous case, which would otherwise sound along
        // and spoil the frequency measurement.
        p.prepareToPlay (44100.0, 512);
        const auto out = play (c.note, 44100);
        // The first 0.1 s is skipped so that the onset does not disturb the count of crossings.
        const double hz = zeroCrossingFrequency (out.getReadPointer (0) + 4410, 44100 - 4410, 44100.0);
        // The error is in cents, so the limit is equally strict at every pitch; 2 cents at 440 Hz
        // are about 0.5 Hz.
        EXPECT_NEAR (1200.0 * std::log2 (hz / c.expectedHz), 0.0, 2.0) << c.note << " oct " << c.octave;
        EXPECT_GT (out.getMagnitude (0, 4410, 4410), 0.05f);
    }
}

TEST_F (RenderFixture, OscMixSelectsOscillatorAndPublishesActiveSlot)
{
    p.prepareToPlay (48000.0, 512);
    load (0, sineTable (512, 1), 512);
    setParam (p, "oscMix", 1.0f);
    auto out = play (60, 4096);
    // An exact zero is expected: A's share at mix 1 must be nothing at all, not merely quiet.
    EXPECT_EQ (out.getMagnitude (0, 0, 4096), 0.0f) << "slot B is empty and mix 1 silences A";
    EXPECT_EQ (p.displayFeed().activeSlot.load(), 1);

    setParam (p, "oscMix", 0.5f);
    p.prepareToPlay (48000.0, 512);
    out = play (60, 4096);
    EXPECT_GT (out.getMagnitude (0, 0, 4096), 0.01f);
    // An even mix still reports slot 0.
    EXPECT_EQ (p.displayFeed().activeSlot.load(), 0);
}

TEST_F (RenderFixture, ScanVisitsFramesInOrderWithDefaultCurve)
{
    // Frame k holds the constant k / 7: with the default ramp curve the frame played follows the scan.
    std::vector<float> samples;
    // Each frame is constant, so the pitch of the note has no influence and the output level
    // depends on the frame alone.
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 64; ++j)
            samples.push_back (static_cast<float> (k) / 7.0f);
    // At 1000 Hz the 1 s traverse takes 1000 samples, the length that is rendered.
    p.prepareToPlay (1000.0, 100);
    load (0, samples, 64);
    setParam (p, "evoTime", 1.0f);
    setParam (p, "reverbWet", 0.0f);
    // Short attacks and full sustain keep the envelope from adding a rise or a fall of its own.
    for (const char* id : { "attack", "attack2" })
        setParam (p, id, 0.001f);
    setParam (p, "sustain", 1.0f);
    setParam (p, "filterFreq", 20000.0f);
    const auto out = play (60, 1000);
    // The output rises monotonically (through soft clip, filter and reverb) while the scan runs 0 -> 1.
    float previous = -1.0f;
    int rises = 0;
    // The loop takes 18 samples, from 100 to 950, and the first one counts as a rise over the
    // starting value of -1. At most one of them may fail to rise.
    for (int i = 100; i < 990; i += 50)
    {
        const float s = out.getSample (0, i);
        rises += s > previous ? 1 : 0;
        previous = s;
    }
    EXPECT_GE (rises, 17);
}

TEST (Oscillator, PitchAboveTheSampleRateKeepsPhasesWithinOneCycle)
{
    // Legal but extreme settings take the oscillators far above the sample rate: several cycles per sample.
    PreparedProcessor prepared (22050.0, sineTable (256, 4), 256);
    ASSERT_TRUE (prepared.loaded);
    auto& p = prepared.p;
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> { { "octaveA", 2.0f },
                                                                                          { "octaveB", 2.0f },
                                                                                          { "pitchEnvAmt", 24.0f },
                                                                                          { "pitchEnvDec", 4.0f },
                                                                                          { "pitchLFO", 12.0f },
                                                                                          { "detune", 100.0f },
                                                                                          { "jumpProb", 1.0f } })
        setParam (p, id, value);

    const auto out = render (p, 22050, 512,
                             [] (int block, juce::MidiBuffer& m)
                             {
                                 if (block == 0)
                                     m = noteOn (127);
                             });
    const auto& v = p.getVoiceEngine().getVoice (0);
    // The voice must still be running, or the phases below would say nothing about the wrapping.
    ASSERT_TRUE (v.active);
    EXPECT_GE (v.phaseA, 0.0);
    EXPECT_LT (v.phaseA, 1.0);
    EXPECT_GE (v.phaseB, 0.0);
    EXPECT_LT (v.phaseB, 1.0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
}
