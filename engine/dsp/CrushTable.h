#pragma once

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

    float crush (float x) const noexcept
    {
        if (steps == 0.0f)
            return x; // 16 bits, the default, is off

        const float y = x * steps;
        const float magnitude = std::abs (y);
        if (magnitude < static_cast<float> (numLevels - 1)) // false for NaN
        {
            const int whole = static_cast<int> (magnitude);
            const int k = whole + (magnitude - static_cast<float> (whole) >= 0.5f ? 1 : 0);
            return std::copysign (levels[static_cast<size_t> (k)], y);
        }
        return roundHalfAway (y) / steps;
    }

    /** The step count the table is made for (0: off). */
    float stepCount() const noexcept { return steps; }

private:
    float steps = 0.0f;
    std::array<float, numLevels> levels {};
};

} // namespace vorzel
