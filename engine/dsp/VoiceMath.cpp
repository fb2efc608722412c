/*
 * Derives step counts for phase and amplitude quantising, which the header's inline functions then
 * apply.
 */
#include "engine/dsp/VoiceMath.h"

#include "engine/dsp/MathConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorzel
{

int gritSteps (int cycleSize, float g) noexcept
{
    // Size 2048 with g 0.125 gives 256; g 0 still gives 6.
    return std::max (6, static_cast<int> (static_cast<float> (std::max (6, cycleSize)) * g));
}

double gritPhase (double phase, int cycleSize, float g) noexcept
{
    return gritPhaseWithSteps (phase, gritSteps (cycleSize, g));
}

float crushSteps (float bits) noexcept
{
    // 4 bits give 15 steps; 0 means bypass.
    return bits >= 15.9f ? 0.0f : std::pow (2.0f, bits) - 1.0f;
}

float crushSample (float x, float bits) noexcept
{
    return crushWithSteps (x, crushSteps (bits));
}

} // namespace vorzel
