#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/VoiceMath.h"

#include <cstring>

namespace vorzel
{

/** One stereo second-order section (direct form I); left and right share the coefficients. Each state pair holds
    the left channel at [0] and the right at [1], side by side, so both channels can run as two vector lanes. */
struct BiquadSection
{
    float x1[2] = {}, x2[2] = {};
    float y1[2] = {}, y2[2] = {};
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f;
};

/** A resonant 4-pole low-pass: section 1 feeds section 2. A new cascade passes its input unchanged. */
struct LowpassCascade
{
    BiquadSection section1;
    BiquadSection section2;
};

/** One sample through a second-order section (direct form I) with coefficients b0, b1, b2, a1, a2 (one set, or
    one per lane) and its state (the last two inputs and outputs), which moves on where `live` is set. */
template <typename F, typename C, typename M>
VORZEL_ALWAYS_INLINE F biquadTick (C b0, C b1, C b2, C a1, C a2, F x, F& x1, F& x2, F& y1, F& y2, M live) noexcept
{
    F y = b0 * x;
    y = y + b1 * x1;
    y = y + b2 * x2;
    y = y - a1 * y1;
    y = y - a2 * y2;
    x2 = live ? x1 : x2;
    x1 = live ? x : x1;
    y2 = live ? y1 : y2;
    y1 = live ? y : y1;
    return y;
}

namespace detail
{
/** One sample through one section's state. */
template <typename F> VORZEL_ALWAYS_INLINE F tick (const BiquadSection& s, F x, F& x1, F& x2, F& y1, F& y2) noexcept
{
    return biquadTick (s.b0, s.b1, s.b2, s.a1, s.a2, x, x1, x2, y1, y2, true);
}
} // namespace detail

/** Designs both sections for cutoff f (Hz) and resonance q at sample rate sampleRate; the state is kept. */
void setLowpass (LowpassCascade& cascade, float f, float q, double sampleRate) noexcept;

/** One sample of one channel (0 left, 1 right) through both sections. */
inline float processChannel (LowpassCascade& c, int ch, float x) noexcept
{
    auto& a = c.section1;
    auto& b = c.section2;
    const float y = detail::tick (a, x, a.x1[ch], a.x2[ch], a.y1[ch], a.y2[ch]);
    return detail::tick (b, y, b.x1[ch], b.x2[ch], b.y1[ch], b.y2[ch]);
}

/** One sample of the left channel through both sections. */
inline float processLeft (LowpassCascade& c, float x) noexcept
{
    return processChannel (c, 0, x);
}

/** One sample of the right channel through both sections. */
inline float processRight (LowpassCascade& c, float x) noexcept
{
    return processChannel (c, 1, x);
}

namespace detail
{
typedef float ChannelPair __attribute__ ((vector_size (2 * sizeof (float)))); // left, right

/** tick for both channels at once, side by side in the two lanes of a pair. */
VORZEL_ALWAYS_INLINE ChannelPair tickPair (BiquadSection& s, ChannelPair x) noexcept
{
    ChannelPair x1, x2, y1, y2;
    std::memcpy (&x1, s.x1, sizeof x1);
    std::memcpy (&x2, s.x2, sizeof x2);
    std::memcpy (&y1, s.y1, sizeof y1);
    std::memcpy (&y2, s.y2, sizeof y2);
    const ChannelPair y = tick (s, x, x1, x2, y1, y2);
    std::memcpy (s.x1, &x1, sizeof x1);
    std::memcpy (s.x2, &x2, sizeof x2);
    std::memcpy (s.y1, &y1, sizeof y1);
    std::memcpy (s.y2, &y2, sizeof y2);
    return y;
}
} // namespace detail

/** One stereo sample through both sections: processLeft and processRight in one go. */
VORZEL_ALWAYS_INLINE StereoSample processStereo (LowpassCascade& c, StereoSample in) noexcept
{
    detail::ChannelPair x { in.left, in.right };
    x = detail::tickPair (c.section1, x);
    x = detail::tickPair (c.section2, x);
    return { x[0], x[1] };
}

/** Zeroes the eight state fields of both sections; the coefficients stay. */
void clearState (LowpassCascade& cascade) noexcept;

} // namespace vorzel
