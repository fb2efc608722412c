#pragma once

#include <atomic>

namespace vorzel
{

/** What the audio thread publishes for the displays after each block that sounds, and the editor reads at its own
    pace: the first sounding voice's scan position (0..1) and the slot the mix leans to (0 A, 1 B, which a saved
    state also keeps). A block that renders nothing leaves both as they are. */
struct DisplayFeed
{
    std::atomic<float> scanPosition { 0.0f };
    std::atomic<int> activeSlot { 0 };
};

} // namespace vorzel
