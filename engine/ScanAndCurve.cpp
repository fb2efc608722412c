/*
 * Moves a voice's scan position, reads a curve at a position, and reduces bit depth. advanceScan
 * keeps its position, direction and held flag in the voice, while the other functions keep no
 * state. crushSteps is split from crushWithSteps so that a caller can work out the power once for
 * many samples.
 */
#include "engine/ScanAndCurve.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

void advanceScan (Voice& v, float evoTime, float scanStyle, double sampleRate) noexcept
{
    // One pass from 0 to 1 takes evoTime seconds, at least 0.1; at 48 kHz the shortest pass is
    // 4800 samples.
    const double inc = 1.0 / (static_cast<double> (std::max (evoTime, 0.1f)) * sampleRate);
    const auto style = static_cast<ScanStyle> (static_cast<int> (std::clamp (scanStyle, 0.0f, 4.0f)));
    double& pos = v.scanPosition;

    switch (style)
    {
        case ScanStyle::forward:
            pos = pos + inc;
            // Subtracting 1 rather than setting 0 keeps the overshoot, so the loop length does not
            // drift.
            if (pos >= 1.0)
                pos = pos - 1.0;
            break;

        case ScanStyle::forwardStay:
            pos = pos + inc;
            if (pos >= 1.0)
            {
                pos = 1.0;
                // Tells the caller to stop advancing this voice, as the position will not move
                // again in this style.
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

float curveValueOf (const std::array<std::atomic<float>, 32>& points, float x, bool stepped) noexcept
{
    float t = 0.0f;
    int i = 0;
    if (x >= 0.0f) // negative (and NaN) positions read the first point
    {
        // Position 0.5 gives t = 15.5, so a linear curve returns the midpoint of points 15 and 16.
        t = std::min (x, 1.0f) * 31.0f;
        i = std::max (0, static_cast<int> (t));
    }

    i = std::min (i, 31);
    // At the last point both indices are 31, so nothing past the array is read.
    const int j = std::min (i + 1, 31);
    const float pi = points[static_cast<size_t> (i)].load();

    if (stepped)
        return pi; // holds each point until the next one is reached

    const float pj = points[static_cast<size_t> (j)].load();
    return pi + (pj - pi) * (t - static_cast<float> (i));
}

float wrap01 (float x) noexcept
{
    float r = std::fmod (x, 1.0f);
    // fmod keeps the sign of x: -0.25 becomes 0.75. A tiny negative remainder can round up to
    // exactly 1.
    if (r < 0.0f)
        r = r + 1.0f;
    return r;
}

float crushSteps (float bits) noexcept
{
    return bits >= 15.9f ? 0.0f : std::pow (2.0f, bits) - 1.0f;
}

float crushWithSteps (float x, float steps) noexcept
{
    if (steps == 0.0f)
        return x; // 16 bits, the default, is off
    // With 2 bits there are 3 steps, so 0.3 becomes round(0.9) / 3, about 0.333.
    return std::round (x * steps) / steps;
}

float crushSample (float x, float bits) noexcept
{
    return crushWithSteps (x, crushSteps (bits));
}

} // namespace vorzel
