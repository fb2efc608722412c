#pragma once

// Compiled once per instruction set, each time in its own namespace (VORZEL_LANE_ISA, set by the including file),
// so that no function compiled for one instruction set can stand in for another's at link time.
#if ! defined(VORZEL_LANE_ISA)
#error "define VORZEL_LANE_ISA (the instruction set's namespace) before including the lanes"
#endif

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64)
#include <immintrin.h>
#define VORZEL_LANES_X86 1
#endif

namespace vorzel::lanes::VORZEL_LANE_ISA
{

/** W voices side by side: float, double and integer vectors of W lanes in the compiler's vector extension, so each
    operation on them is the scalar operation once per lane (IEEE single and double precision, no contraction) and
    gives, lane by lane, the scalar bits. The compiler lowers a vector wider than the machine's registers to several
    registers. Comparisons give masks: all bits set where true. */
template <int W> struct Lanes
{
    static constexpr int width = W;
    typedef float F __attribute__ ((vector_size (4 * W)));        // single precision
    typedef double D __attribute__ ((vector_size (8 * W)));       // double precision
    typedef std::int32_t I __attribute__ ((vector_size (4 * W))); // 32-bit integers and masks of F
    typedef std::int64_t L __attribute__ ((vector_size (8 * W))); // 64-bit masks of D
};

/** The type of one lane of a vector. */
template <typename V> using LaneOf = std::remove_cv_t<std::remove_reference_t<decltype (std::declval<V>()[0])>>;

/** x in every lane. */
template <typename V> inline V splat (LaneOf<V> x) noexcept
{
    return V {} + x;
}

namespace detail
{
template <typename F, typename I, std::size_t... l>
inline F gatherEach (const float* base, I index, std::index_sequence<l...>) noexcept
{
    return F { base[index[l]]... };
}
} // namespace detail

/** base[index[l]] in every lane: one gather instruction where compiled for AVX2, lane by lane otherwise. */
template <typename F, typename I> inline F gather (const float* base, I index) noexcept
{
    constexpr std::size_t width = sizeof (F) / sizeof (float);
#if defined(VORZEL_LANES_X86) && defined(VORZEL_LANES_AVX2)
    if constexpr (width == 8)
        return reinterpret_cast<F> (_mm256_mask_i32gather_ps (_mm256_setzero_ps(), base, reinterpret_cast<__m256i> (index),
                                                              _mm256_castsi256_ps (_mm256_set1_epi32 (-1)), 4));
    else if constexpr (width == 4)
        return reinterpret_cast<F> (_mm_mask_i32gather_ps (_mm_setzero_ps(), base, reinterpret_cast<__m128i> (index),
                                                           _mm_castsi128_ps (_mm_set1_epi32 (-1)), 4));
    else
#endif
        return detail::gatherEach<F> (base, index, std::make_index_sequence<width> {});
}

/** base[index[l]] and base[index[l] + 1] in every lane (both within the table): where compiled for AVX2, four
    pairs in one gather of 64-bit elements, split into the first and the second of each pair. */
template <typename F, typename I> inline void gatherNeighbours (const float* base, I index, F& first, F& second) noexcept
{
#if defined(VORZEL_LANES_X86) && defined(VORZEL_LANES_AVX2)
    if constexpr (sizeof (F) == 4 * sizeof (float))
    {
        const __m256d all = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
        const __m256d pairs = _mm256_mask_i32gather_pd (_mm256_setzero_pd(), reinterpret_cast<const double*> (base),
                                                        reinterpret_cast<__m128i> (index), all, 4);
        const __m256 both = _mm256_castpd_ps (pairs); // f0 s0 f1 s1 | f2 s2 f3 s3
        const __m128 low = _mm256_castps256_ps128 (both), high = _mm256_extractf128_ps (both, 1);
        first = reinterpret_cast<F> (_mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)));
        second = reinterpret_cast<F> (_mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1)));
        return;
    }
#endif
    first = gather<F> (base, index);
    second = gather<F> (base, index + 1);
}

/** Whether any lane of a mask is set: its halves or-ed together down to one SSE register, whose byte signs are
    read at once. */
template <typename M> inline bool any (M m) noexcept
{
    constexpr std::size_t bytes = sizeof (M);
#if defined(VORZEL_LANES_X86)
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

/** The mask of a double comparison as a mask of float lanes. */
template <typename I, typename L> inline I narrowMask (L m) noexcept
{
    return __builtin_convertvector(m, I);
}

/** The mask of a float comparison as a mask of double lanes. */
template <typename L, typename I> inline L widenMask (I m) noexcept
{
    return __builtin_convertvector(m, L);
}

/** x with the sign bit of s (x non-negative or any: the sign of s replaces the sign of x). */
template <typename F, typename I> inline F copySign (F x, F s) noexcept
{
    const I signBit = I {} + static_cast<std::int32_t> (0x80000000u);
    return reinterpret_cast<F> ((reinterpret_cast<I> (x) & ~signBit) | (reinterpret_cast<I> (s) & signBit));
}

template <typename F, typename I> inline F absolute (F x) noexcept
{
    const I signBit = I {} + static_cast<std::int32_t> (0x80000000u);
    return reinterpret_cast<F> (reinterpret_cast<I> (x) & ~signBit);
}

} // namespace vorzel::lanes::VORZEL_LANE_ISA
