#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/ValueTypes.h"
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

/** Advances an evolution scan by one sample where `moving` is set (the caller leaves held scans out): its
    position, its direction (+1 or -1, for back and forth) and whether it now holds at an end. */
template <typename D, typename I, typename MF, typename MD>
VORZEL_ALWAYS_INLINE void advanceScan (D& position, I& direction, MF& held, double inc, ScanStyle style, MD moving) noexcept
{
    D pos = position;
    switch (style)
    {
        case ScanStyle::forward:
            pos = pos + inc;
            pos = pos >= 1.0 ? pos - 1.0 : pos;
            break;

        case ScanStyle::forwardStay:
        {
            pos = pos + inc;
            const MD end = moving && (pos >= 1.0);
            pos = end ? splat<D> (1.0) : pos;
            held = held || maskAs<MF> (end);
            break;
        }

        case ScanStyle::backAndForth:
        {
            pos = pos + convert<D> (direction) * inc;
            const MD top = pos >= 1.0;
            const MD bottom = ! top && (pos <= 0.0);
            pos = top ? splat<D> (1.0) : (bottom ? D {} : pos);
            I turned = maskAs<MF> (top) ? splat<I> (-1) : direction;
            turned = maskAs<MF> (bottom) ? splat<I> (1) : turned;
            direction = maskAs<MF> (moving) ? turned : direction;
            break;
        }

        case ScanStyle::backwardStay:
        {
            pos = pos - inc;
            const MD end = moving && (pos <= 0.0);
            pos = end ? D {} : pos;
            held = held || maskAs<MF> (end);
            break;
        }

        case ScanStyle::backward:
            pos = pos - inc;
            pos = pos <= 0.0 ? pos + 1.0 : pos;
            break;
    }
    position = moving ? pos : position;
}

/** Advances the evolution scan of a voice by one sample (the caller skips held scans). */
inline void advanceScan (Voice& v, double inc, ScanStyle style) noexcept
{
    advanceScan (v.scanPosition, v.scanDirection, v.scanHeld, inc, style, true);
}

/** The same from the controls' values. */
void advanceScan (Voice& voice, float evoTime, float scanStyle, double sampleRate) noexcept;

} // namespace vorzel
