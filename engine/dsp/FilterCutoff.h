#pragma once

#include "engine/dsp/AlwaysInline.h"

namespace vorzel
{

/** Octaves the cutoff moves: up to +-3 from the LFO, up to +-6 from the filter envelope. */
template <typename F> VORZEL_ALWAYS_INLINE F cutoffOctaves (float lfoDepth, float lfoValue, float envAmount, F envLevel) noexcept
{
    return lfoDepth * lfoValue * 3.0f + envAmount * envLevel * 6.0f;
}

/** Cutoff of a voice's own filter: velocity scales it between 0.3 and 1 of the moved cutoff. */
float voiceCutoff (float octaves, float velocity, float filterFreq) noexcept;

/** Cutoff of the global filter (no velocity). */
float globalCutoff (float octaves, float filterFreq) noexcept;

} // namespace vorzel
