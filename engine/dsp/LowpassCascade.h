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

namespace detail
{
/** One sample through one section's state (direct form I). */
inline float tick (const BiquadSection& s, float x, float& x1, float& x2, float& y1, float& y2) noexcept
{
    const float y = s.b0 * x + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}
} // namespace detail

/** Designs both sections for cutoff f (Hz) and resonance q at sample rate sampleRate; the state is kept. */
void setLowpass (LowpassCascade& cascade, float f, float q, double sampleRate) noexcept;

/** One sample of the left channel through both sections. */
inline float processLeft (LowpassCascade& c, float x) noexcept
{
    auto& a = c.section1;
    auto& b = c.section2;
    const float y = detail::tick (a, x, a.x1L, a.x2L, a.y1L, a.y2L);
    return detail::tick (b, y, b.x1L, b.x2L, b.y1L, b.y2L);
}

/** One sample of the right channel through both sections. */
inline float processRight (LowpassCascade& c, float x) noexcept
{
    auto& a = c.section1;
    auto& b = c.section2;
    const float y = detail::tick (a, x, a.x1R, a.x2R, a.y1R, a.y2R);
    return detail::tick (b, y, b.x1R, b.x2R, b.y1R, b.y2R);
}

/** Zeroes the eight state fields of both sections; the coefficients stay. */
void clearState (LowpassCascade& cascade) noexcept;

} // namespace vorzel
