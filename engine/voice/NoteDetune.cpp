/*
 * Gives a note number its equal-tempered frequency and a repeatable pseudo-random detune factor.
 */
#include "engine/voice/NoteDetune.h"

#include <cmath>
#include <cstdint>

namespace vorzel
{

double noteFrequency (int note) noexcept
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

double noteDetune (int note, float uniDetune) noexcept
{
    std::uint32_t x = static_cast<std::uint32_t> (note) * 1664525u + 1013904223u;
    // Keeps 31 bits, which the scaling by 2^-31 below maps to r between -1 and 1.
    x &= 0x7FFFFFFFu;
    const float r = 2.0f * (static_cast<float> (x) * 4.656612873077393e-10f) - 1.0f;
    const float cents = r * uniDetune;
    return std::pow (2.0, static_cast<double> (cents) / 1200.0);
}

} // namespace vorzel
