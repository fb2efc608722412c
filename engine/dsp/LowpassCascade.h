#pragma once

#include "engine/dsp/VoiceMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
namespace detail
{
inline __m128 loadPair (const float* p) noexcept
{
    return _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (p));
}

inline void storePair (float* p, __m128 v) noexcept
{
    _mm_storel_pi (reinterpret_cast<__m64*> (p), v);
}

/** tick for both channels at once, lane 0 left and lane 1 right: each lane does the scalar tick's operations in
    the same order, so the results are the same to the bit. */
inline __m128 tickPair (BiquadSection& s, __m128 x) noexcept
{
    const __m128 x1 = loadPair (s.x1), x2 = loadPair (s.x2), y1 = loadPair (s.y1), y2 = loadPair (s.y2);
    __m128 y = _mm_mul_ps (_mm_set1_ps (s.b0), x);
    y = _mm_add_ps (y, _mm_mul_ps (_mm_set1_ps (s.b1), x1));
    y = _mm_add_ps (y, _mm_mul_ps (_mm_set1_ps (s.b2), x2));
    y = _mm_sub_ps (y, _mm_mul_ps (_mm_set1_ps (s.a1), y1));
    y = _mm_sub_ps (y, _mm_mul_ps (_mm_set1_ps (s.a2), y2));
    storePair (s.x2, x1);
    storePair (s.x1, x);
    storePair (s.y2, y1);
    storePair (s.y1, y);
    return y;
}
} // namespace detail
#endif

/** One stereo sample through both sections: processLeft and processRight in one go. */
inline StereoSample processStereo (LowpassCascade& c, StereoSample in) noexcept
{
#if defined(__SSE2__)
    __m128 x = _mm_setr_ps (in.left, in.right, 0.0f, 0.0f);
    x = detail::tickPair (c.section1, x);
    x = detail::tickPair (c.section2, x);
    return { _mm_cvtss_f32 (x), _mm_cvtss_f32 (_mm_shuffle_ps (x, x, _MM_SHUFFLE (1, 1, 1, 1))) };
#else
    return { processLeft (c, in.left), processRight (c, in.right) };
#endif
}

/** Zeroes the eight state fields of both sections; the coefficients stay. */
void clearState (LowpassCascade& cascade) noexcept;

} // namespace vorzel
