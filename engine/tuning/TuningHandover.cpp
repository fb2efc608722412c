#include "engine/tuning/TuningHandover.h"

#include <algorithm>
#include <utility>

namespace vorzel
{

TuningHandover::AudioRead::AudioRead (TuningHandover& handover) noexcept : epoch (handover.epoch)
{
    epoch.enter();
    published = handover.published.load (std::memory_order_seq_cst);
}

TuningHandover::AudioRead::~AudioRead()
{
    epoch.leave();
}

void TuningHandover::publish (const TuningTable& table)
{
    std::vector<Retired> done; // freed after the lock is released
    auto fresh = std::make_unique<Published>();
    fresh->table = table;

    const juce::ScopedLock sl (lock);
    fresh->version = nextVersion++;
    auto old = std::exchange (current, std::move (fresh));
    published.store (current.get(), std::memory_order_seq_cst);
    // Stamped after the new table is visible: a block that starts from now on reads the new one.
    if (old != nullptr)
        retired.push_back ({ std::move (old), epoch.stamp() });
    done = takeReleasable();
}

void TuningHandover::releaseRetired()
{
    std::vector<Retired> done;
    const juce::ScopedLock sl (lock);
    done = takeReleasable();
}

size_t TuningHandover::retiredCount() const
{
    const juce::ScopedLock sl (lock);
    return retired.size();
}

std::vector<TuningHandover::Retired> TuningHandover::takeReleasable()
{
    const auto firstKept =
        std::partition (retired.begin(), retired.end(), [this] (const Retired& r) { return epoch.hasPassed (r.stamp); });
    std::vector<Retired> releasable (std::make_move_iterator (retired.begin()), std::make_move_iterator (firstKept));
    retired.erase (retired.begin(), firstKept);
    return releasable;
}

} // namespace vorzel
