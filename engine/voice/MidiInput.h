#pragma once

#include <cstdint>

namespace vorzel
{

/** Whether one MIDI event's bytes hold a whole short message for the voices: at most three bytes, and a channel
    message (status 0x80 to 0xEF) at least as long as its kind (three bytes; two for a program change or channel
    pressure). A note-on cut short would otherwise be read with a velocity from memory that holds no part of it.
    System messages and stray data bytes pass: the voices ignore them. */
inline bool isWholeShortMessage (const std::uint8_t* data, int numBytes) noexcept
{
    if (numBytes < 1 || numBytes > 3)
        return false;
    const int status = data[0];
    if (status < 0x80 || status >= 0xf0)
        return true;
    const int length = (status & 0xe0) == 0xc0 ? 2 : 3;
    return numBytes >= length;
}

} // namespace vorzel
