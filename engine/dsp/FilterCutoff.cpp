/*
 * Turns octaves of modulation into a cutoff in Hz, held within 20 to 20000.
 */
#include "engine/dsp/FilterCutoff.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

namespace
{
float clampCutoff (float f) noexcept
{
    return f < 20.0f ? 20.0f : std::min (f, 20000.0f);
}
} // namespace

float voiceCutoff (float octaves, float velocity, float filterFreq) noexcept
{
    // Velocity 0.5 gives 0.65, so 1000 Hz raised one octave becomes 1300.
    return clampCutoff (std::pow (2.0f, octaves) * ((velocity * 0.7f + 0.3f) * filterFreq));
}

float globalCutoff (float octaves, float filterFreq) noexcept
{
    return clampCutoff (std::pow (2.0f, octaves) * filterFreq);
}

} // namespace vorzel
