#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vorzel;
using namespace vorzel::test;

TEST (Chorus, ConstantInputComesOutOneAndAHalfTimes)
{
    Chorus chorus;
    chorus.clear();
    std::vector<float> left (8192, 0.4f), right (8192, -0.2f);
    chorus.processChorus (left.data(), right.data(), 8192, 0.5f, 1.0f, 44100.0);
    // Once the lines hold the constant (after 1 + 25 ms of delay), every tap reads it back at half level.
    for (int i = 2000; i < 8192; ++i)
    {
        ASSERT_FLOAT_EQ (left[static_cast<size_t> (i)], 0.6f);
        ASSERT_FLOAT_EQ (right[static_cast<size_t> (i)], -0.3f);
    }
    EXPECT_EQ (chorus.chorusWritePos, 8192 % 4096);
    EXPECT_NEAR (chorus.chorusPhase, 8192 * 0.5 / 44100.0, 1.0e-12);
}

TEST (Chorus, NeverReadsTheSampleJustWritten)
{
    Chorus chorus;
    chorus.clear();
    std::vector<float> left (64, 0.0f), right (64, 0.0f);
    left[0] = 1.0f;
    right[0] = 1.0f;
    chorus.processChorus (left.data(), right.data(), 64, 1.0f, 0.002f, 44100.0);
    EXPECT_EQ (left[0], 1.0f); // tap delay is at least one sample
    EXPECT_GT (left[1] + left[2] + left[3], 0.3f);
}

namespace
{
/** One voice held on a constant (DC) table: the bus is a constant, so every output stage shows plainly. */
struct ConstantVoice
{
    TesselAudioProcessor p;
    TempFolder tmp;

    explicit ConstantVoice (double sampleRate, float chorusDepth)
    {
        writeWav (tmp.file ("dc.wav"), { std::vector<float> (64, 0.5f) }, 32);
        p.loadWavetable (tmp.file ("dc.wav"), 64, 0);
        for (const char* id : { "attack", "attack2" })
            setParam (p, id, 0.001f);
        for (const char* id : { "sustain", "sustain2" })
            setParam (p, id, 1.0f);
        setParam (p, "reverbWet", 0.0f);
        setParam (p, "chorusDepth", chorusDepth);
        p.prepareToPlay (sampleRate, 512);
        noteOnNow (p, 60, 127);
    }

    /** The bus value: 0.5 mixed at 0.5 from A only, then soft-clipped. */
    static float bus() { return 0.3f * 0.25f / (0.3f * 0.25f + 1.0f); }
};
} // namespace

TEST (OutputEffects, ChorusThreshold)
{
    struct Case
    {
        float depth, factor;
    };
    for (const auto c : { Case { 0.001f, 1.0f }, Case { 0.002f, 1.5f }, Case { 0.5f, 1.5f } })
    {
        ConstantVoice v (44100.0, c.depth);
        const auto out = render (v.p, 22050, 512);
        // gain 0.7, chorus (1.5x when on), reverb at wet 0 doubles
        EXPECT_NEAR (out.getSample (0, 22000), ConstantVoice::bus() * 0.7f * c.factor * 2.0f, 1.0e-4f) << c.depth;
        EXPECT_NEAR (out.getSample (1, 22000), ConstantVoice::bus() * 0.7f * c.factor * 2.0f, 1.0e-4f) << c.depth;
    }
}

TEST (OutputEffects, GainRampsLinearlyOverFiftyMilliseconds)
{
    ConstantVoice v (48000.0, 0.0f);
    const auto settled = render (v.p, 24000, 512);
    const float level = settled.getSample (0, 23999);
    ASSERT_NEAR (level, ConstantVoice::bus() * 0.7f * 2.0f, 1.0e-4f);

    setParam (v.p, "gain", 0.0f);
    const auto ramp = render (v.p, 4800, 4800);
    for (int k = 0; k < 2400; k += 100)
        EXPECT_NEAR (ramp.getSample (0, k), level * (1.0f - (k + 1) / 2400.0f), 2.0e-4f) << k;
    for (int k = 2399; k < 4800; ++k)
        ASSERT_EQ (ramp.getSample (0, k), 0.0f) << k;
}

TEST (OutputEffects, ReverbAtWetZeroDoublesItsInput)
{
    juce::Reverb reverb;
    reverb.setParameters (makeReverbParameters (0.5f, 0.5f, 0.0f));
    std::vector<float> left (2048), right (2048);
    for (int i = 0; i < 2048; ++i)
    {
        left[static_cast<size_t> (i)] = 0.25f * std::sin (0.05f * i);
        right[static_cast<size_t> (i)] = -0.125f;
    }
    const auto dryL = left, dryR = right;
    reverb.processStereo (left.data(), right.data(), 2048);
    for (int i = 1024; i < 2048; ++i) // after the 0.01 s gain smoothing
    {
        ASSERT_FLOAT_EQ (left[static_cast<size_t> (i)], 2.0f * dryL[static_cast<size_t> (i)]);
        ASSERT_FLOAT_EQ (right[static_cast<size_t> (i)], 2.0f * dryR[static_cast<size_t> (i)]);
    }

    const auto wet = makeReverbParameters (0.3f, 0.6f, 1.0f);
    EXPECT_EQ (wet.dryLevel, 0.0f);
    EXPECT_EQ (wet.wetLevel, 1.0f);
    EXPECT_EQ (wet.roomSize, 0.3f);
    EXPECT_EQ (wet.damping, 0.6f);
    EXPECT_EQ (wet.width, 1.0f);
    EXPECT_EQ (wet.freezeMode, 0.0f);
}

namespace
{
/** Exact silence, then bursts of noise between long stretches of it. */
std::vector<float> burstsAndSilence (int seed, int numSamples)
{
    juce::Random random (seed);
    std::vector<float> signal (static_cast<size_t> (numSamples), 0.0f);
    for (const int start : { 20000, 150000, 151000, 380000 })
        for (int i = start; i < juce::jmin (numSamples, start + 3000); ++i)
            signal[static_cast<size_t> (i)] = random.nextFloat() - 0.5f;
    return signal;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (OutputEffects, SilenceShortcutsGiveTheSameBitsAsComputingEverySample)
{
    constexpr int numSamples = 400000;
    struct Case
    {
        int blockSize;
        float size, damping, wet; // the reverb
        float rate, depth;        // the chorus
        int changeAt;             // the reverb's settings move here, in the middle of a silence (-1: never)
    };
    for (const auto c : { Case { 512, 0.0f, 0.5f, 0.4f, 1.0f, 0.5f, -1 }, Case { 64, 0.2f, 0.9f, 1.0f, 3.0f, 1.0f, 280000 },
                          Case { 1000, 0.0f, 0.0f, 0.0f, 0.1f, 0.01f, 250000 } })
    {
        const auto left = burstsAndSilence (1, numSamples), right = burstsAndSilence (2, numSamples);
        auto shortL = left, shortR = right, fullL = left, fullR = right;
        Reverb shortcut, everySample;
        Chorus chorusShortcut, chorusEverySample;
        bool reverbRested = false, chorusRestedAfterSound = false;
        for (int start = 0; start < numSamples; start += c.blockSize)
        {
            const int n = juce::jmin (c.blockSize, numSamples - start);
            const auto at = static_cast<size_t> (start);
            const auto params = start >= c.changeAt && c.changeAt >= 0 ? makeReverbParameters (0.1f, 0.2f, 0.7f)
                                                                       : makeReverbParameters (c.size, c.damping, c.wet);
            shortcut.setParameters (params);
            everySample.setParameters (params);

            chorusShortcut.processChorus (&shortL[at], &shortR[at], n, c.rate, c.depth, 48000.0);
            chorusEverySample.processChorusFully (&fullL[at], &fullR[at], n, c.rate, c.depth, 48000.0);
            shortcut.processStereo (&shortL[at], &shortR[at], n);
            everySample.processStereoFully (&fullL[at], &fullR[at], n);
            reverbRested = reverbRested || shortcut.isAtRest();
            chorusRestedAfterSound = chorusRestedAfterSound || (start > 30000 && chorusShortcut.silentRun >= Chorus::lineLength);
        }
        // Both shortcuts were taken, or this test shows nothing. The reverb's lines never return to exact zero
        // once they have sounded (its denormal guard keeps the smallest values circulating), so it rests only in
        // the silence before the first sound; the chorus rests in every long silence.
        EXPECT_TRUE (reverbRested) << c.blockSize;
        EXPECT_TRUE (chorusRestedAfterSound) << c.blockSize;
        EXPECT_FALSE (shortcut.isAtRest()) << c.blockSize;
        EXPECT_TRUE (sameBits (shortL, fullL)) << c.blockSize;
        EXPECT_TRUE (sameBits (shortR, fullR)) << c.blockSize;
        EXPECT_EQ (chorusShortcut.chorusPhase, chorusEverySample.chorusPhase) << c.blockSize;
        EXPECT_EQ (chorusShortcut.chorusWritePos, chorusEverySample.chorusWritePos) << c.blockSize;
    }
}
