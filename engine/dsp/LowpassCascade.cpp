#include "engine/dsp/LowpassCascade.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

namespace
{
/** The cosine and sine of a section's normalised frequency, the same for both sections of a cascade. */
struct SectionAngle
{
    float cosw, sinw;
};

SectionAngle angleOf (float f, double sampleRate) noexcept
{
    float w = f * 6.2831855f / static_cast<float> (sampleRate);

    if (w < 0.001f)
        w = 0.001f;
    else
        w = std::min (w, 3.0787609f); // 0.98 pi keeps the design stable near Nyquist

    return { std::cos (w), std::sin (w) };
}

void designSection (BiquadSection& s, SectionAngle angle, float q) noexcept
{
    const float cosw = angle.cosw;
    const float alpha = angle.sinw / (2.0f * q);
    const float a0 = 1.0f + alpha;

    s.b0 = (1.0f - cosw) * 0.5f / a0;
    s.b1 = (1.0f - cosw) / a0;
    s.b2 = s.b0;
    s.a1 = -2.0f * cosw / a0;
    s.a2 = (1.0f - alpha) / a0;
}

void clearSection (BiquadSection& s) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        s.x1[ch] = s.x2[ch] = s.y1[ch] = s.y2[ch] = 0.0f;
}
} // namespace

void setLowpass (LowpassCascade& cascade, float f, float q, double sampleRate) noexcept
{
    const auto angle = angleOf (f, sampleRate); // both sections share the cutoff, so the trigonometry is done once
    designSection (cascade.section1, angle, q * 0.7071f);
    designSection (cascade.section2, angle, q * 1.3066f);
}

void clearState (LowpassCascade& cascade) noexcept
{
    clearSection (cascade.section1);
    clearSection (cascade.section2);
}

} // namespace vorzel
