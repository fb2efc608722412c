#pragma once

// For the per-sample steps of a voice: they are folded into the loops that call them, so nothing per sample is a
// call, whatever the compiler's inlining budget makes of a function that grew.
//
// VORZEL_INLINE_TARGET is empty but in the AVX2 lanes' file under clang: clang refuses a call that passes an AVX-sized
// vector between functions compiled for different instruction sets, even one it folds in, so there the steps the
// lanes share are compiled for AVX2 too. Being folded in, none of them is ever emitted from that file on its own
// (the avx2_object_isolated test checks its object).
#if ! defined(VORZEL_INLINE_TARGET)
#define VORZEL_INLINE_TARGET
#endif
#if defined(__GNUC__)
#define VORZEL_ALWAYS_INLINE __attribute__ ((always_inline)) VORZEL_INLINE_TARGET inline
#else
#define VORZEL_ALWAYS_INLINE inline
#endif

// For the rare branches of a per-sample step (a redesign, a random draw): kept out of the loop's body.
#if defined(__GNUC__)
#define VORZEL_NOINLINE __attribute__ ((noinline))
#else
#define VORZEL_NOINLINE
#endif
