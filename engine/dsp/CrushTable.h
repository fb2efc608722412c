#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/ValueTypes.h"
#include "engine/dsp/VoiceMath.h"

#include <array>
#include <cmath>

namespace vorzel
{

/** The bit-depth reduction with its levels k / steps worked out beforehand, so a sample needs no division.
    crush (x) is crushWithSteps (x, steps) bit for bit: the nearest level, halves away from zero, with the sign
    of x (k / steps and -k / steps differ only in sign). Samples beyond the table's last level are divided. */
class CrushTable
{
public:
    static constexpr int numLevels = 4097; // all levels of up to 12 bits

    /** Makes the table for a step count (2^bits - 1; 0 turns the reduction off). Cheap when it is unchanged. */
    void setSteps (float newSteps) noexcept
    {
        if (newSteps == steps)
            return;
        steps = newSteps;
        if (steps > 0.0f)
            for (size_t k = 0; k < levels.size(); ++k)
                levels[k] = static_cast<float> (k) / steps;
    }

    /** crush where `live` is set: for lanes, each level k / steps is that single-precision quotient (four
        divisions cost less than a gather from the table). */
    template <typename F, typename M> VORZEL_ALWAYS_INLINE F crush (F x, M live) const noexcept
    {
        if (steps == 0.0f)
            return x; // 16 bits, the default, is off

        using I = IntsOf<F>;
        const F y = x * steps;
        const F magnitude = absolute (y);
        const auto inTable = magnitude < static_cast<float> (numLevels - 1); // false for NaN
        const I whole = convert<I> (inTable ? magnitude : F {});
        const I k = whole + ((magnitude - convert<F> (whole) >= 0.5f) ? splat<I> (1) : I {});
        F level;
        if constexpr (isScalar<F>)
            level = levels[static_cast<size_t> (k)];
        else
            level = convert<F> (k) / steps;
        const float stepsHere = steps;
        return scalarWhere (live && ! inTable, copySign (level, y), x,
                            [stepsHere] (float value) { return crushWithSteps (value, stepsHere); });
    }

    VORZEL_ALWAYS_INLINE float crush (float x) const noexcept { return crush (x, true); }

    /** The step count the table is made for (0: off). */
    float stepCount() const noexcept { return steps; }

private:
    float steps = 0.0f;
    std::array<float, numLevels> levels {};
};

} // namespace vorzel
