/*
 * Swaps tuning tables under a running audio thread. publish stores the new pointer first, then
 * retires the old table and frees those the epoch reports as done with, while AudioRead brackets
 * its use of the pointer with enter and leave.
 */
#include "engine/tuning/TuningHandover.h"

#include <utility>

namespace vorzel
{

TuningHandover::AudioRead::AudioRead (TuningHandover& handover) noexcept : epoch (handover.epoch)
{
    epoch.enter();
    // Loaded after enter(), so the pointer is not held outside the span the epoch marks as
    // reading.
    published = handover.published.load (std::memory_order_seq_cst);
}

TuningHandover::AudioRead::~AudioRead()
{
    epoch.leave();
}

void TuningHandover::publish (const TuningTable& table)
{
    decltype (retired)::Released done; // freed after the lock is released
    auto fresh = std::make_unique<Published>();
    fresh->table = table;

    const juce::ScopedLock sl (lock);
    fresh->version = nextVersion++;
    auto old = std::exchange (current, std::move (fresh));
    published.store (current.get(), std::memory_order_seq_cst);
    retired.retire (std::move (old), epoch); // after the new table is visible
    done = retired.takeReleasable (epoch);
}

void TuningHandover::releaseRetired()
{
    decltype (retired)::Released done; // freed after the lock is released
    const juce::ScopedLock sl (lock);
    done = retired.takeReleasable (epoch);
}

size_t TuningHandover::retiredCount() const
{
    const juce::ScopedLock sl (lock);
    return retired.size();
}

} // namespace vorzel
