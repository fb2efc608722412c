#pragma once

// Compiled once per instruction set, each time in its own namespace (VORZEL_LANE_ISA, set by the including file),
// so that no function compiled for one instruction set can stand in for another's at link time.
#if ! defined(VORZEL_LANE_ISA)
#error "define VORZEL_LANE_ISA (the instruction set's namespace) before including the lanes"
#endif

#include "engine/dsp/ValueTypes.h"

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

/** W voices side by side: float, double and integer vectors of W lanes in the compiler's vector extension, so each
    operation on them is the scalar operation once per lane (IEEE single and double precision, no contraction) and
    gives, lane by lane, the scalar bits. The compiler lowers a vector wider than the machine's registers to several
    registers. Comparisons give masks: all bits set where true. The value types of the voice's steps (see
    ValueTypes.h), with the gathers this instruction set has. */
template <int W> struct Lanes
{
    static constexpr int width = W;
    typedef float F __attribute__ ((vector_size (4 * W)));        // single precision
    typedef double D __attribute__ ((vector_size (8 * W)));       // double precision
    typedef std::int32_t I __attribute__ ((vector_size (4 * W))); // 32-bit integers and masks of F
    typedef std::int64_t L __attribute__ ((vector_size (8 * W))); // 64-bit masks of D
    using MF = I;
    using MD = L;

    template <typename Index> static inline auto gather (const float* base, Index index) noexcept
    {
        return VORZEL_LANE_ISA::gather<FloatsOf<Index>> (base, index);
    }

    template <typename Index, typename Floats>
    static inline void gatherNeighbours (const float* base, Index index, Floats& first, Floats& second) noexcept
    {
        VORZEL_LANE_ISA::gatherNeighbours (base, index, first, second);
    }
};

} // namespace vorzel::lanes::VORZEL_LANE_ISA
