#include "engine/wavetable/WavetableSlot.h"

#include <algorithm>

namespace vorzel
{

std::shared_ptr<const WavetableTable> WavetableSlot::table() const
{
    const SlotLock::ScopedLockType sl (lock);
    return current;
}

bool WavetableSlot::publish (std::shared_ptr<const WavetableTable> newTable, std::uint64_t ticket, const AudioReadEpoch& epoch)
{
    std::vector<Retired> done; // freed after the lock is released
    const SlotLock::ScopedLockType sl (lock);
    if (latestRequest.load() != ticket)
        return false; // a later load of this slot is on its way
    auto old = std::exchange (current, std::move (newTable));
    published.store (current.get(), std::memory_order_seq_cst);
    // Stamped after the new table is visible: a block that starts from now on reads the new one.
    if (old != nullptr)
        retired.push_back ({ std::move (old), epoch.stamp() });
    done = takeReleasable (epoch);
    return true;
}

void WavetableSlot::releaseRetired (const AudioReadEpoch& epoch)
{
    std::vector<Retired> done; // freed after the lock is released
    const SlotLock::ScopedLockType sl (lock);
    done = takeReleasable (epoch);
}

size_t WavetableSlot::retiredCount() const
{
    const SlotLock::ScopedLockType sl (lock);
    return retired.size();
}

std::vector<WavetableSlot::Retired> WavetableSlot::takeReleasable (const AudioReadEpoch& epoch)
{
    const auto firstKept =
        std::stable_partition (retired.begin(), retired.end(), [&epoch] (const Retired& r) { return epoch.hasPassed (r.stamp); });
    std::vector<Retired> releasable (std::make_move_iterator (retired.begin()), std::make_move_iterator (firstKept));
    retired.erase (retired.begin(), firstKept);
    return releasable;
}

} // namespace vorzel
