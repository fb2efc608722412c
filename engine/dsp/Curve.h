#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/ValueTypes.h"

#include <cstddef>

namespace vorzel
{

/** Where scan position x falls on a 32-point curve (point k sits at k / 31): the point below it (i), the one
    above (j, or i at the last point) and the fraction between. Negative and NaN positions fall on the first
    point. */
template <typename F> struct CurveSpot
{
    IntsOf<F> i {}, j {};
    F fraction {};
};

template <typename F> VORZEL_ALWAYS_INLINE CurveSpot<F> curveSpot (F x) noexcept
{
    using I = IntsOf<F>;
    const auto nonNegative = x >= 0.0f;
    const F t = nonNegative ? (x > 1.0f ? splat<F> (1.0f) : x) * 31.0f : F {};
    I i = nonNegative ? convert<I> (t) : I {};
    i = i < 0 ? I {} : i;
    i = i > 31 ? splat<I> (31) : i;
    const I j = i + 1 > 31 ? splat<I> (31) : i + 1;
    return { i, j, t - convert<F> (i) };
}

/** A curve's value between its points pi (below) and pj (above) at the fraction between them: linear, or a
    staircase that holds each point until the next one when stepped. */
template <typename F> VORZEL_ALWAYS_INLINE F curveValue (F pi, F pj, F fraction, bool stepped) noexcept
{
    if (stepped)
        return pi;
    return pi + (pj - pi) * fraction;
}

/** std::clamp (v, 0, 1): NaN and -0 pass unchanged. */
template <typename F> VORZEL_ALWAYS_INLINE F clamp01 (F v) noexcept
{
    const F atLeast0 = v < 0.0f ? F {} : v;
    return 1.0f < atLeast0 ? splat<F> (1.0f) : atLeast0;
}

/** A 32-point curve's value at scan position x. Points may be floats or atomic floats. */
template <typename Points> float curveValueOf (const Points& points, float x, bool stepped) noexcept
{
    const auto at = curveSpot (x);
    const float pi = points[static_cast<std::size_t> (at.i)];
    const float pj = points[static_cast<std::size_t> (at.j)];
    return curveValue (pi, pj, at.fraction, stepped);
}

} // namespace vorzel
