#pragma once

#include <algorithm>

namespace vorzel
{

/** A 32-point curve's value at scan position x (point k sits at k / 31): linear between points, or a
    staircase that holds each point until the next one when stepped. Negative and NaN positions read the
    first point. Points may be floats or atomic floats. */
template <typename Points> float curveValueOf (const Points& points, float x, bool stepped) noexcept
{
    float t = 0.0f;
    int i = 0;
    if (x >= 0.0f)
    {
        t = std::min (x, 1.0f) * 31.0f;
        i = std::max (0, static_cast<int> (t));
    }

    i = std::min (i, 31);
    const int j = std::min (i + 1, 31);
    const float pi = points[static_cast<size_t> (i)];

    if (stepped)
        return pi;

    const float pj = points[static_cast<size_t> (j)];
    return pi + (pj - pi) * (t - static_cast<float> (i));
}

} // namespace vorzel
