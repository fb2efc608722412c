#pragma once

#include <cstdint>

namespace vorzel
{

/** The engine's 15-bit linear congruential generator. One instance serves every draw on the audio thread. */
struct Random15
{
    std::uint32_t state = 1;

    /** Next integer from 0 to 32767. */
    int next() noexcept
    {
        state = state * 214013u + 2531011u;
        return static_cast<int> ((state >> 16) & 0x7FFFu);
    }

    /** Next uniform draw from 0 to 1 inclusive, in single precision. */
    float uniform() noexcept { return static_cast<float> (next()) / 32767.0f; }
};

} // namespace vorzel
