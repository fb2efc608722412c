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
    return static_cast<ScanStyle> (static_cast<int> (std::clamp (scanStyle, 0.0f, 4.0f)));
}

void advanceScan (Voice& voice, float evoTime, float scanStyle, double sampleRate) noexcept
{
    advanceScan (voice, scanIncrement (evoTime, sampleRate), scanStyleOf (scanStyle));
}

void advanceScan (Voice& v, double inc, ScanStyle style) noexcept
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

} // namespace vorzel
