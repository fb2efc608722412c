/*
 * Turns the scan controls' values into the step and style that the per-sample advance takes.
 */
#include "engine/voice/Scan.h"

#include <algorithm>

namespace vorzel
{

double scanIncrement (float evoTime, double sampleRate) noexcept
{
    return 1.0 / (static_cast<double> (std::max (evoTime, 0.1f)) * sampleRate);
}

ScanStyle scanStyleOf (float scanStyle) noexcept
{
    // Truncation makes 2.9 select backAndForth; the clamp keeps out-of-range values within the
    // enum.
    return static_cast<ScanStyle> (static_cast<int> (std::clamp (scanStyle, 0.0f, 4.0f)));
}

void advanceScan (Voice& voice, float evoTime, float scanStyle, double sampleRate) noexcept
{
    advanceScan (voice, scanIncrement (evoTime, sampleRate), scanStyleOf (scanStyle));
}

} // namespace vorzel
