#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/ValueTypes.h"

#include <cmath>

namespace vorzel
{

namespace detail
{
// The polynomial below differs from the library's sine by at most 1.1e-16 (measured over 2e8 arguments in
// [0, 8]; the argument reduction is exact but for one rounding, and both kernels are within 2^-58 of the sine and
// cosine on [-pi/4, pi/4]); the bound leaves a factor of 18.
constexpr double sineErrorBound = 2.0e-15;

/** sin r for |r| <= pi/4 (and a little more), z = r * r. */
template <typename D> VORZEL_ALWAYS_INLINE D sineKernel (D r, D z) noexcept
{
    constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03, s3 = -1.98412698298579493134e-04,
                     s4 = 2.75573137070700676789e-06, s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
    const D poly = s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)));
    return r + (z * r) * (s1 + z * poly);
}

/** cos r for |r| <= pi/4 (and a little more), z = r * r. */
template <typename D> VORZEL_ALWAYS_INLINE D cosineKernel (D z) noexcept
{
    constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03, c3 = 2.48015872894767294178e-05,
                     c4 = -2.75573143513906633035e-07, c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;
    const D poly = z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * c6)))));
    return 1.0 - (0.5 * z - z * poly);
}

/** The sine of x for 0 <= x <= 8, to within sineErrorBound of the library's, where `inRange` is set (elsewhere
    the sine of 0). */
template <typename D, typename M> VORZEL_ALWAYS_INLINE D polynomialSine (D x, M inRange) noexcept
{
    // x = k pi/2 + r with |r| <= pi/4 (a little more at the edges, where the kernels are still accurate).
    // pi/2 is split into 33 bits and the rest, so k * pio2High is exact for k <= 5 and x - k * pio2High is
    // exact too (the two are within a factor of 2 of each other whenever k != 0).
    constexpr double twoOverPi = 6.36619772367581382433e-01;
    constexpr double pio2High = 1.57079632673412561417e+00;
    constexpr double pio2Low = 6.07710050650619224932e-11;
    const D within = inRange ? x : D {};
    const D scaled = within * twoOverPi;
    const auto k = convert<IntsOf<D>> (scaled + 0.5); // the nearest whole number, as scaled >= 0
    const D kd = convert<D> (k);
    const D r = (within - kd * pio2High) - kd * pio2Low;
    const D z = r * r;

    using MD = decltype (x < x);
    const D value = maskAs<MD> ((k & 1) != 0) ? cosineKernel (z) : sineKernel (r, z);
    return maskAs<MD> ((k & 2) != 0) ? -value : value;
}
} // namespace detail

/** static_cast<float> (std::sin (x)), bit for bit, for a fraction of the library's time.

    The sine is worked out in double precision with a short polynomial whose error, with the library's own error
    added, stays far below sineErrorBound. When the whole interval of that width around it rounds to one float,
    the library's double result lies in the interval too and rounds to the same float; otherwise (about once in
    ten million arguments, more often for sines within 1e-7 of 0) the library is asked. Arguments outside
    [0, 8] (an LFO's 2 pi phase never is) go to the library as well.
    For lanes, the library is asked only where `live` is set. */
template <typename D, typename M> VORZEL_ALWAYS_INLINE FloatsOf<D> floatSine (D x, M live) noexcept
{
    using F = FloatsOf<D>;
    const auto inRange = (x >= 0.0) && (x <= 8.0);
    const D s = detail::polynomialSine (x, inRange);
    const F low = convert<F> (s - detail::sineErrorBound);
    const F high = convert<F> (s + detail::sineErrorBound);
    const auto undecided = live && ! ((low == high) && maskAs<decltype (low < low)> (inRange));
    return scalarWhere (undecided, low, x, [] (double value) { return static_cast<float> (std::sin (value)); });
}

inline float floatSine (double x) noexcept
{
    return floatSine (x, true);
}

} // namespace vorzel
