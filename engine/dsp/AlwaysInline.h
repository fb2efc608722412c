#pragma once

// For the per-sample steps of a voice: they are folded into the loops that call them, so nothing per sample is a
// call, whatever the compiler's inlining budget makes of a function that grew.
#if defined(__GNUC__)
#define VORZEL_ALWAYS_INLINE __attribute__ ((always_inline)) inline
#else
#define VORZEL_ALWAYS_INLINE inline
#endif

// For the rare branches of a per-sample step (a redesign, a random draw): kept out of the loop's body.
#if defined(__GNUC__)
#define VORZEL_NOINLINE __attribute__ ((noinline))
#else
#define VORZEL_NOINLINE
#endif
