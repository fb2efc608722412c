#pragma once

#include <algorithm>

namespace vorzel
{

/** Where scan position x falls on a 32-point curve (point k sits at k / 31): the point below it, the one
    above and the fraction between. Negative and NaN positions fall on the first point. */
struct CurvePosition
{
    explicit CurvePosition (float x) noexcept
    {
        if (x >= 0.0f)
        {
            t = std::min (x, 1.0f) * 31.0f;
            i = std::max (0, static_cast<int> (t));
        }
        i = std::min (i, 31);
        j = std::min (i + 1, 31);
    }

    /** The curve's value here: linear between points, or a staircase that holds each point until the next one
        when stepped. Points may be floats or atomic floats. */
    template <typename Points> float valueOf (const Points& points, bool stepped) const noexcept
    {
        const float pi = points[static_cast<size_t> (i)];
        if (stepped)
            return pi;
        const float pj = points[static_cast<size_t> (j)];
        return pi + (pj - pi) * (t - static_cast<float> (i));
    }

    float t = 0.0f;
    int i = 0, j = 0;
};

/** A 32-point curve's value at scan position x. */
template <typename Points> float curveValueOf (const Points& points, float x, bool stepped) noexcept
{
    return CurvePosition (x).valueOf (points, stepped);
}

} // namespace vorzel
