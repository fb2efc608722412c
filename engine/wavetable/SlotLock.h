#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace vorzel
{

/** Marks the calling thread as the audio thread while it renders a block, so that a lock the audio thread would
    have to wait for is counted (see SlotLock). */
class AudioThreadScope
{
public:
    AudioThreadScope() noexcept;
    ~AudioThreadScope();
    AudioThreadScope (const AudioThreadScope&) = delete;
    AudioThreadScope& operator= (const AudioThreadScope&) = delete;

    static bool isActive() noexcept;
};

/** How many times, since the program started, the audio thread found a slot lock held by another thread and
    had to wait for it. Nothing on the audio thread takes a slot lock, so it stays 0; the benchmark and the
    tests read it to prove that. */
std::uint64_t audioThreadLockWaits() noexcept;

/** A wavetable slot's lock: a critical section that counts the waits of the audio thread. */
class SlotLock
{
public:
    void enter() const noexcept;
    bool tryEnter() const noexcept { return section.tryEnter(); }
    void exit() const noexcept { section.exit(); }

    using ScopedLockType = juce::GenericScopedLock<SlotLock>;

private:
    juce::CriticalSection section;
};

} // namespace vorzel
