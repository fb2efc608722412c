#include "engine/dsp/LowpassCascade.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

namespace
{
void designSection (BiquadSection& s, float f, float q, double sampleRate) noexcept
{
    float w = f * 6.2831855f / static_cast<float> (sampleRate);

    if (w < 0.001f)
        w = 0.001f;
    else
        w = std::min (w, 3.0787609f); // 0.98 pi keeps the design stable near Nyquist

    const float cosw = std::cos (w);
    const float sinw = std::sin (w);
    const float alpha = sinw / (2.0f * q);
    const float a0 = 1.0f + alpha;

    s.b0 = (1.0f - cosw) * 0.5f / a0;
    s.b1 = (1.0f - cosw) / a0;
    s.b2 = s.b0;
    s.a1 = -2.0f * cosw / a0;
    s.a2 = (1.0f - alpha) / a0;
}


void clearSection (BiquadSection& s) noexcept
{
    s.x1L = s.x2L = s.y1L = s.y2L = 0.0f;
    s.x1R = s.x2R = s.y1R = s.y2R = 0.0f;
}
} // namespace

void setLowpass (LowpassCascade& cascade, float f, float q, double sampleRate) noexcept
{
    designSection (cascade.section1, f, q * 0.7071f, sampleRate);
    designSection (cascade.section2, f, q * 1.3066f, sampleRate);
}



void clearState (LowpassCascade& cascade) noexcept
{
    clearSection (cascade.section1);
    clearSection (cascade.section2);
}

} // namespace vorzel
