#pragma once

namespace vorzel
{

/** One stereo second-order section (direct form I); left and right share the coefficients. */
struct BiquadSection
{
    float x1L = 0.0f, x2L = 0.0f;
    float y1L = 0.0f, y2L = 0.0f;
    float x1R = 0.0f, x2R = 0.0f;
    float y1R = 0.0f, y2R = 0.0f;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f;
};

/** A resonant 4-pole low-pass: section 1 feeds section 2. A new cascade passes its input unchanged. */
struct LowpassCascade
{
    BiquadSection section1;
    BiquadSection section2;
};

/** Designs both sections for cutoff f (Hz) and resonance q at sample rate sampleRate; the state is kept. */
void setLowpass (LowpassCascade& cascade, float f, float q, double sampleRate) noexcept;

/** One sample of the left channel through both sections. */
float processLeft (LowpassCascade& cascade, float x) noexcept;

/** One sample of the right channel through both sections. */
float processRight (LowpassCascade& cascade, float x) noexcept;

/** Zeroes the eight state fields of both sections; the coefficients stay. */
void clearState (LowpassCascade& cascade) noexcept;

} // namespace vorzel
