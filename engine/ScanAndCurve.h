#pragma once

#include "engine/Voice.h"

#include <array>
#include <atomic>

namespace vorzel
{

/** Scan styles by index: Forward, Fwd Stay, Back & Forth, Bwd Stay, Backward. */
enum class ScanStyle : int
{
    forward = 0,
    forwardStay = 1,
    backAndForth = 2,
    backwardStay = 3,
    backward = 4
};

/** Advances the evolution scan of a voice by one sample (the caller skips held scans). */
void advanceScan (Voice& voice, float evoTime, float scanStyle, double sampleRate) noexcept;

/** A 32-point curve's value at scan position x: linear between points, or a staircase when stepped. */
float curveValueOf (const std::array<std::atomic<float>, 32>& points, float x, bool stepped) noexcept;

/** Remainder of x by 1, brought into [0, 1]. */
float wrap01 (float x) noexcept;

/** Bit-depth reduction; 15.9 bits and more pass the sample unchanged. */
float crushSample (float x, float bits) noexcept;

/** The number of quantisation steps 2^bits - 1 of crushSample (0 when the sample passes unchanged). */
float crushSteps (float bits) noexcept;

/** crushSample with its steps worked out beforehand by crushSteps. */
float crushWithSteps (float x, float steps) noexcept;

} // namespace vorzel
