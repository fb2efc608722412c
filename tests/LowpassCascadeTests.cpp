#include "engine/dsp/LowpassCascade.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorzel;

TEST (LowpassCascade, NewCascadePassesInputUnchanged)
{
    LowpassCascade c;
    const float inputs[] = { 0.0f, 1.0f, -0.25f, 0.3333f, 1.0e-6f, -1.0f };
    for (const float x : inputs)
    {
        EXPECT_EQ (processLeft (c, x), x);
        EXPECT_EQ (processRight (c, -x), -x);
    }
}

TEST (LowpassCascade, SectionsUseScaledQ)
{
    // alpha = sin w / (2 q) and a2 = (1 - alpha) / (1 + alpha): recover q from the stored coefficients.
    LowpassCascade c;
    setLowpass (c, 1000.0f, 0.707f, 48000.0);
    const float w = 1000.0f * 6.2831855f / 48000.0f;
    auto qOf = [w] (const BiquadSection& s)
    {
        const float alpha = (1.0f - s.a2) / (1.0f + s.a2);
        return std::sin (w) / (2.0f * alpha);
    };
    EXPECT_NEAR (qOf (c.section1), 0.707f * 0.7071f, 1.0e-4f); // about 0.500
    EXPECT_NEAR (qOf (c.section2), 0.707f * 1.3066f, 1.0e-4f); // about 0.924

    // Low-pass design: b2 = b0, b1 = 2 b0, unity gain at DC.
    for (const auto* s : { &c.section1, &c.section2 })
    {
        EXPECT_EQ (s->b2, s->b0);
        EXPECT_NEAR (s->b1, 2.0f * s->b0, 1.0e-7f);
        EXPECT_NEAR ((s->b0 + s->b1 + s->b2) / (1.0f + s->a1 + s->a2), 1.0f, 1.0e-4f);
    }
}

TEST (LowpassCascade, AngularFrequencyIsClamped)
{
    struct Case
    {
        float cutoff;
        double rate;
        float expectedW;
    };
    const Case cases[] = {
        { 20000.0f, 22050.0, 3.0787609f }, // above 0.98 pi
        { 1.0f, 192000.0, 0.001f },        // below the floor
    };
    for (const auto& c : cases)
    {
        LowpassCascade clamped, reference;
        setLowpass (clamped, c.cutoff, 1.0f, c.rate);
        // The same design at a cutoff that gives exactly the clamped w.
        setLowpass (reference, c.expectedW * 1000.0f / 6.2831855f, 1.0f, 1000.0);
        EXPECT_NEAR (clamped.section1.a1, reference.section1.a1, 1.0e-5f);
        EXPECT_NEAR (clamped.section1.a2, reference.section1.a2, 1.0e-5f);
        EXPECT_NEAR (clamped.section2.b0, reference.section2.b0, 1.0e-6f);
    }
}

TEST (LowpassCascade, ChannelsAreIndependentAndStateClears)
{
    LowpassCascade c;
    setLowpass (c, 500.0f, 2.0f, 44100.0);

    float left = 0.0f;
    for (int i = 0; i < 64; ++i)
    {
        left = processLeft (c, 1.0f);
        EXPECT_EQ (processRight (c, 0.0f), 0.0f);
    }
    EXPECT_GT (left, 0.1f);

    const auto coefficients = c.section2;
    clearState (c);
    EXPECT_EQ (c.section1.y1[0], 0.0f);
    EXPECT_EQ (c.section2.x1[0], 0.0f);
    EXPECT_EQ (c.section2.b0, coefficients.b0);
    EXPECT_EQ (c.section2.a1, coefficients.a1);
    // After clearing, the first output is b0 of both sections times the input.
    EXPECT_FLOAT_EQ (processLeft (c, 1.0f), c.section1.b0 * c.section2.b0);
}

TEST (LowpassCascade, AttenuatesAboveCutoff)
{
    LowpassCascade c;
    setLowpass (c, 1000.0f, 0.707f, 48000.0);
    auto rmsAt = [&c] (double hz)
    {
        clearState (c);
        double sum = 0.0;
        const int n = 48000;
        for (int i = 0; i < n; ++i)
        {
            const float y = processLeft (c, static_cast<float> (std::sin (6.283185307179586 * hz * i / 48000.0)));
            if (i >= n / 2)
                sum += static_cast<double> (y) * y;
        }
        return std::sqrt (sum / (n / 2));
    };
    EXPECT_NEAR (rmsAt (100.0), std::sqrt (0.5), 0.02);
    EXPECT_LT (rmsAt (8000.0), 0.001); // 4-pole: about 72 dB down three octaves up
}

TEST (LowpassCascade, StereoSampleIsBothChannelsToTheBit)
{
    // The stereo path runs both channels as vector lanes; it must do what the two scalar paths do, also while
    // the coefficients move from sample to sample.
    LowpassCascade scalar, stereo;
    for (int i = 0; i < 4000; ++i)
    {
        const float cutoff = 200.0f + 15.0f * static_cast<float> (i % 700);
        const float q = 0.5f + 0.002f * static_cast<float> (i % 1500);
        setLowpass (scalar, cutoff, q, 44100.0);
        setLowpass (stereo, cutoff, q, 44100.0);
        const StereoSample in { static_cast<float> (std::sin (0.05 * i)), (i % 37 == 0) ? 1.0f : -0.25f };
        const float left = processLeft (scalar, in.left);
        const float right = processRight (scalar, in.right);
        const auto out = processStereo (stereo, in);
        ASSERT_EQ (out.left, left) << "sample " << i;
        ASSERT_EQ (out.right, right) << "sample " << i;
    }
}
