/*
 * Checks the filter cutoff from its arithmetic up to the rendered sound. Envelope and LFO are
 * first summed as octaves, which then scale the base frequency, with velocity entering only the
 * per-voice result. The later tests run the whole processor block by block and look at the
 * coefficients of the global filter or at the brightness of the output. Parameters are set before
 * the block that should use them.
 */
#include "TestHelpers.h"

#include "engine/dsp/FilterCutoff.h"
#include "engine/dsp/Lfo.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorzel;
using namespace vorzel::test;

TEST (FilterCutoff, EnvelopeLfoAndVelocity)
{
    // The product of the last two arguments counts six octaves, that of the first two three. In
    // the lower pair the third is 0, so the 0.7 beside it adds nothing.
    EXPECT_EQ (cutoffOctaves (0.0f, 1.0f, 1.0f, 1.0f), 6.0f);
    EXPECT_EQ (cutoffOctaves (0.0f, 1.0f, -1.0f, 1.0f), -6.0f);
    EXPECT_EQ (cutoffOctaves (1.0f, 1.0f, 0.0f, 0.7f), 3.0f);
    EXPECT_EQ (cutoffOctaves (1.0f, -1.0f, 0.0f, 0.7f), -3.0f);

    struct Case
    {
        float octaves, velocity, freq, voice, global;
    };
    // Velocity scales by 0.3 + 0.7 v: at 1/127 the voice gets about 3055 Hz of 10000. In the last
    // case 0.65 x 20 = 13 Hz is raised to the 20 Hz floor.
    const Case cases[] = {
        { 6.0f, 1.0f, 100.0f, 6400.0f, 6400.0f },                                       // envelope multiplies by 64
        { 6.0f, 1.0f, 1000.0f, 20000.0f, 20000.0f },                                    // then the 20 kHz clamp
        { -6.0f, 1.0f, 640.0f, 20.0f, 20.0f },                                          // divides by 64, floor 20 Hz
        { 3.0f, 1.0f, 1000.0f, 8000.0f, 8000.0f },                                      // LFO: three octaves
        { 0.0f, 1.0f / 127.0f, 10000.0f, (0.3f + 0.7f / 127.0f) * 10000.0f, 10000.0f }, // velocity: per voice only
        { 0.0f, 0.5f, 20.0f, 20.0f, 20.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (voiceCutoff (c.octaves, c.velocity, c.freq), c.voice) << c.octaves << " " << c.freq;
        EXPECT_FLOAT_EQ (globalCutoff (c.octaves, c.freq), c.global) << c.octaves << " " << c.freq;
    }
}

TEST (FilterLfo, OneValuePerBlockFromPosLfoRate)
{
    double phase = 0.0;
    // 480 samples at 25 Hz and 48 kHz are 480 x 25 / 48000 = 0.25 cycles. The value belongs to the
    // phase after the step, not before it.
    EXPECT_FLOAT_EQ (advanceFilterLfo (phase, 480, 25.0f, 48000.0), 1.0f); // a quarter cycle
    EXPECT_DOUBLE_EQ (phase, 0.25);
    EXPECT_NEAR (advanceFilterLfo (phase, 960, 25.0f, 48000.0), -1.0f, 1.0e-6f);
    EXPECT_DOUBLE_EQ (phase, 0.75);
    advanceFilterLfo (phase, 960, 25.0f, 48000.0);
    EXPECT_NEAR (phase, 0.25, 1.0e-12) << "the phase wraps into 0..1";
    // An empty block leaves the phase alone and returns the value where it stands.
    EXPECT_NEAR (advanceFilterLfo (phase, 0, 25.0f, 48000.0), 1.0f, 1.0e-6f);
}

TEST (FilterSection, GlobalCutoffFollowsMeanEnvelopeOncePerBlock)
{
    PreparedProcessor prepared (48000.0, sineTable (64, 1), 64);
    ASSERT_TRUE (prepared.loaded);
    auto& p = prepared.p;
    setParam (p, "filterFreq", 1000.0f);
    setParam (p, "filterQ", 2.0f);
    setParam (p, "filterEnvAmt", 1.0f);
    setParam (p, "posLFORate", 0.01f);

    render (p, 64); // no voice: the envelope term is 0
    auto expectFilter = [&p] (float cutoff, const char* what)
    {
        LowpassCascade expected;
        setLowpass (expected, cutoff, 2.0f, 48000.0);
        EXPECT_NEAR (p.getVoiceEngine().getGlobalFilter().section1.a1, expected.section1.a1, 1.0e-6f) << what;
        EXPECT_NEAR (p.getVoiceEngine().getGlobalFilter().section2.b0, expected.section2.b0, 1.0e-6f) << what;
    };
    expectFilter (1000.0f, "no voices");

    setParam (p, "filterAtt", 0.001f);
    setParam (p, "filterSus", 1.0f);
    noteOnNow (p, 60, 100);
    noteOnNow (p, 64, 100);
    render (p, 64); // both filter envelopes reach 1 during this block
    render (p, 64); // the next block's cutoff uses their mean
    expectFilter (20000.0f, "envelope at 1 raises the cutoff by 64x, clamped");

    // This step tells a mean from a sum: two envelopes at 1 average to 1, giving 1000 / 8 = 125
    // Hz, while their sum would give six octaves down and end at the floor. The clamp above hides
    // that difference.
    setParam (p, "filterEnvAmt", -0.5f);
    render (p, 64);
    expectFilter (125.0f, "-0.5 amount: three octaves down");
}

TEST (FilterSection, PerVoiceFilterUsesVelocityAndGlobalFilterIsBypassed)
{
    auto renderWith = [] (int velocity, bool perVoice)
    {
        TesselAudioProcessor p;
        p.prepareToPlay (48000.0, 512);
        TempFolder tmp;
        // A bright table: a square wave.
        writeWav (tmp.file ("sq.wav"), { makeSamples (256, [] (int i) { return i < 128 ? 0.8f : -0.8f; }) });
        p.loadWavetable (tmp.file ("sq.wav"), 256, 0);
        setParam (p, "filterPerVoice", perVoice ? 1.0f : 0.0f);
        setParam (p, "filterFreq", 2000.0f);
        return render (p, 4800, 512,
                       [velocity] (int block, juce::MidiBuffer& m)
                       {
                           if (block == 0)
                               m.addEvent (juce::MidiMessage::noteOn (1, 48, static_cast<juce::uint8> (velocity)), 0);
                       });
    };
    auto brightness = [] (const juce::AudioBuffer<float>& b)
    {
        double diff = 0.0, level = 0.0;
        // Only the second half is measured, leaving out the start of the note.
        for (int i = 2400; i < 4800; ++i)
        {
            const double d = b.getSample (0, i) - b.getSample (0, i - 1);
            diff += d * d;
            level += static_cast<double> (b.getSample (0, i)) * b.getSample (0, i);
        }
        // Dividing by the level cancels loudness, so a quieter note does not count as a duller
        // one. Silence would give NaN and fail the comparisons below.
        return diff / level;
    };

    const double softPerVoice = brightness (renderWith (10, true));
    const double hardPerVoice = brightness (renderWith (127, true));
    const double softGlobal = brightness (renderWith (10, false));
    const double hardGlobal = brightness (renderWith (127, false));
    // By the velocity factor alone, velocity 10 gives 0.3 + 0.7 x 10 / 127 = 0.355, about 710 Hz
    // instead of 2000.
    EXPECT_LT (softPerVoice, hardPerVoice * 0.5) << "a soft note closes a per-voice filter";
    EXPECT_NEAR (softGlobal, hardGlobal, hardGlobal * 0.02) << "velocity does not move the global cutoff";
}
