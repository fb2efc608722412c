#pragma once

#include "engine/voice/Voice.h"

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

/** The scan's step per sample, 1 / (max(evoTime, 0.1) * sampleRate): one traverse takes evoTime seconds. */
double scanIncrement (float evoTime, double sampleRate) noexcept;

/** The style a scanStyle value selects: clamped to 0..4 and truncated. */
ScanStyle scanStyleOf (float scanStyle) noexcept;

/** Advances the evolution scan of a voice by one sample (the caller skips held scans). */
void advanceScan (Voice& voice, double increment, ScanStyle style) noexcept;

/** The same from the controls' values. */
void advanceScan (Voice& voice, float evoTime, float scanStyle, double sampleRate) noexcept;

} // namespace vorzel
