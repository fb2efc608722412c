#pragma once

#include "engine/dsp/AlwaysInline.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64)
#include <emmintrin.h>
#define VORZEL_VALUES_X86 1
#endif

namespace vorzel
{

// The values a voice's per-sample steps work on. Each step is written once, as a template on a set of value types
// V: one voice's plain float and double (ScalarValues), or several voices side by side in vector lanes (the
// lanes' Lanes<W>, compiled once per instruction set). V names
//   F, D  single and double precision values,
//   I     32-bit integers (indices, stages, directions),
//   MF    a mask of F (and I) values: bool for one voice, all bits set per lane where true for lanes,
//   MD    a mask of D values,
// and reads memory with V::gather (base, index) and V::gatherNeighbours (base, index, first, second).
//
// A step uses only what means the same on both: arithmetic, comparisons, `c ? a : b` (for lanes both sides
// are worked out and chosen lane by lane, for one voice only the chosen side), `&&`, `||` and `!` on masks
// (for lanes lane by lane, without short-circuit), and the helpers below. Every lane does its voice's
// operations in the order one voice does them (IEEE single and double precision, no contraction), so both give
// the same bits. What has no exact lane form (a library call, a rare remainder far outside the usual range) is
// done by scalarWhere: lane by lane with the scalar code, for one voice simply that code.

/** One voice's values. */
struct ScalarValues
{
    using F = float;
    using D = double;
    using I = std::int32_t;
    using MF = bool;
    using MD = bool;
    static constexpr int width = 1;

    static VORZEL_ALWAYS_INLINE float gather (const float* base, I index) noexcept { return base[index]; }
    static VORZEL_ALWAYS_INLINE void gatherNeighbours (const float* base, I index, float& first, float& second) noexcept
    {
        first = base[index];
        second = base[index + 1];
    }
};

/** Whether T is one voice's value (not a vector of lanes). */
template <typename T> inline constexpr bool isScalar = std::is_arithmetic_v<T>;

/** The type of one lane of T (T itself for a scalar). */
template <typename T> struct LaneTypeOf
{
    using type = std::remove_cv_t<std::remove_reference_t<decltype (std::declval<T>()[0])>>;
};
template <> struct LaneTypeOf<float>
{
    using type = float;
};
template <> struct LaneTypeOf<double>
{
    using type = double;
};
template <> struct LaneTypeOf<std::int32_t>
{
    using type = std::int32_t;
};
template <typename T> using LaneOf = typename LaneTypeOf<T>::type;

namespace detail
{
template <typename T, bool scalar = isScalar<T>> struct IntsOfType
{
    using type = std::int32_t;
};
template <typename T> struct IntsOfType<T, false>
{
    typedef std::int32_t type __attribute__ ((vector_size (4 * (sizeof (T) / sizeof (LaneOf<T>)))));
};
template <typename T, bool scalar = isScalar<T>> struct FloatsOfType
{
    using type = float;
};
template <typename T> struct FloatsOfType<T, false>
{
    typedef float type __attribute__ ((vector_size (4 * (sizeof (T) / sizeof (LaneOf<T>)))));
};
} // namespace detail

/** 32-bit integers, one for each value of T. */
template <typename T> using IntsOf = typename detail::IntsOfType<T>::type;
/** Single-precision values, one for each value of T. */
template <typename T> using FloatsOf = typename detail::FloatsOfType<T>::type;

/** x in every lane. */
template <typename V> VORZEL_ALWAYS_INLINE V splat (LaneOf<V> x) noexcept
{
    if constexpr (isScalar<V>)
        return x;
    else
        return V {} + x;
}

/** Each value converted (a float to an integer truncates toward zero, within range). */
template <typename To, typename From> VORZEL_ALWAYS_INLINE To convert (From x) noexcept
{
    if constexpr (isScalar<From>)
        return static_cast<To> (x);
    else
        return __builtin_convertvector(x, To);
}

/** A mask of one width as a mask of another (a mask of D values as one of F values, or back). */
template <typename To, typename From> VORZEL_ALWAYS_INLINE To maskAs (From m) noexcept
{
    if constexpr (std::is_same_v<From, bool>)
        return m;
    else
        return __builtin_convertvector(m, To);
}

/** Whether the mask is set (for lanes: in any lane): the halves of a wide mask or-ed down to one SSE register,
    whose byte signs are read at once. */
VORZEL_ALWAYS_INLINE bool any (bool m) noexcept
{
    return m;
}

template <typename M, typename = std::enable_if_t<! isScalar<M>>> VORZEL_ALWAYS_INLINE bool any (M m) noexcept
{
    constexpr std::size_t bytes = sizeof (M);
#if defined(VORZEL_VALUES_X86)
    __m128i all = _mm_setzero_si128();
    std::memcpy (&all, &m, bytes < 16 ? bytes : 16);
    for (std::size_t offset = 16; offset < bytes; offset += 16)
    {
        __m128i part;
        std::memcpy (&part, reinterpret_cast<const char*> (&m) + offset, 16);
        all = _mm_or_si128 (all, part);
    }
    return _mm_movemask_epi8 (all) != 0;
#else
    for (std::size_t l = 0; l < bytes / sizeof (m[0]); ++l)
        if (m[l] != 0)
            return true;
    return false;
#endif
}

/** x with the sign of s, as std::copysign gives it. */
template <typename F> VORZEL_ALWAYS_INLINE F copySign (F x, F s) noexcept
{
    if constexpr (isScalar<F>)
        return std::copysign (x, s);
    else
    {
        using I = decltype (x < x);
        const I signBit = I {} + static_cast<std::int32_t> (0x80000000u);
        return reinterpret_cast<F> ((reinterpret_cast<I> (x) & ~signBit) | (reinterpret_cast<I> (s) & signBit));
    }
}

/** |x|, as std::abs gives it. */
template <typename F> VORZEL_ALWAYS_INLINE F absolute (F x) noexcept
{
    if constexpr (isScalar<F>)
        return std::abs (x);
    else
    {
        using I = decltype (x < x);
        const I signBit = I {} + static_cast<std::int32_t> (0x80000000u);
        return reinterpret_cast<F> (reinterpret_cast<I> (x) & ~signBit);
    }
}

/** `result`, with the values where `which` is set (rarely any) replaced by scalar (x) of the same lane: the scalar
    code for what the lanes leave to it. For one voice: which ? scalar (x) : result. */
template <typename M, typename R, typename X, typename Scalar>
VORZEL_ALWAYS_INLINE R scalarWhere (M which, R result, X x, Scalar&& scalar) noexcept
{
    if constexpr (std::is_same_v<M, bool>)
        return which ? static_cast<R> (scalar (x)) : result;
    else
    {
        if (any (which))
            for (std::size_t l = 0; l < sizeof (M) / sizeof (which[0]); ++l)
                if (which[l] != 0)
                    result[l] = scalar (x[l]);
        return result;
    }
}

/** scalar (x) where `live` is set, 0 elsewhere: a library call lane by lane. */
template <typename M, typename X, typename Scalar> VORZEL_ALWAYS_INLINE X eachLive (M live, X x, Scalar&& scalar) noexcept
{
    return scalarWhere (live, X {}, x, scalar);
}

/** Left and right. */
template <typename F> struct Stereo
{
    F left {};
    F right {};
};

} // namespace vorzel
