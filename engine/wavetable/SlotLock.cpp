/*
 * Counts a blocking wait on a slot lock only when the waiting thread has an AudioThreadScope open,
 * through a per-thread flag and one program-wide counter.
 */
#include "engine/wavetable/SlotLock.h"

namespace vorzel
{

namespace
{
thread_local bool renderingOnThisThread = false;
std::atomic<std::uint64_t> lockWaits { 0 };
} // namespace

AudioThreadScope::AudioThreadScope() noexcept
{
    renderingOnThisThread = true;
}

AudioThreadScope::~AudioThreadScope()
{
    renderingOnThisThread = false;
}

bool AudioThreadScope::isActive() noexcept
{
    return renderingOnThisThread;
}

std::uint64_t audioThreadLockWaits() noexcept
{
    return lockWaits.load (std::memory_order_relaxed);
}

void SlotLock::enter() const noexcept
{
    // Trying first separates a free lock from a held one, so only entries that must block reach
    // the counter.
    if (section.tryEnter())
        return;
    if (renderingOnThisThread)
        lockWaits.fetch_add (1, std::memory_order_relaxed);
    section.enter();
}

} // namespace vorzel
