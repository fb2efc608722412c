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
inline void advanceScan (Voice& v, double inc, ScanStyle style) noexcept
{
    double& pos = v.scanPosition;

    switch (style)
    {
        case ScanStyle::forward:
            pos = pos + inc;
            if (pos >= 1.0)
                pos = pos - 1.0;
            break;

        case ScanStyle::forwardStay:
            pos = pos + inc;
            if (pos >= 1.0)
            {
                pos = 1.0;
                v.scanHeld = true;
            }
            break;

        case ScanStyle::backAndForth:
            pos = pos + v.scanDirection * inc;
            if (pos >= 1.0)
            {
                pos = 1.0;
                v.scanDirection = -1;
            }
            else if (pos <= 0.0)
            {
                pos = 0.0;
                v.scanDirection = 1;
            }
            break;

        case ScanStyle::backwardStay:
            pos = pos - inc;
            if (pos <= 0.0)
            {
                pos = 0.0;
                v.scanHeld = true;
            }
            break;

        case ScanStyle::backward:
            pos = pos - inc;
            if (pos <= 0.0)
                pos = pos + 1.0;
            break;
    }
}

/** The same from the controls' values. */
void advanceScan (Voice& voice, float evoTime, float scanStyle, double sampleRate) noexcept;

} // namespace vorzel
