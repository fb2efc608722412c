/*
 * Converts a pitch wheel position and bend range to semitones, then to a frequency factor.
 */
#include "engine/voice/PitchBend.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

double pitchBendSemitones (int wheelPosition, int rangeSemitones) noexcept
{
    const int offset = std::clamp (wheelPosition, 0, 16383) - pitchWheelCentre;
    if (offset == 0 || rangeSemitones == 0)
        return 0.0;
    const double steps = offset > 0 ? 8191.0 : 8192.0;
    // For a range of 2, position 4096 gives exactly -1, while 12288 gives 2 * 4096 / 8191, just
    // over 1.
    return static_cast<double> (rangeSemitones) * static_cast<double> (offset) / steps;
}

double pitchBendMultiplier (int wheelPosition, int rangeSemitones) noexcept
{
    const double semitones = pitchBendSemitones (wheelPosition, rangeSemitones);
    if (semitones == 0.0)
        return 1.0;
    return std::pow (2.0, semitones / 12.0);
}

} // namespace vorzel
