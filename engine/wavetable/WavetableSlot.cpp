#include "engine/wavetable/WavetableSlot.h"

#include <utility>

namespace vorzel
{

std::shared_ptr<const WavetableTable> WavetableSlot::table() const
{
    const SlotLock::ScopedLockType sl (lock);
    return current;
}

bool WavetableSlot::publish (std::shared_ptr<const WavetableTable> newTable, std::uint64_t ticket, const AudioReadEpoch& epoch)
{
    decltype (retired)::Released done; // freed after the lock is released
    const SlotLock::ScopedLockType sl (lock);
    if (latestRequest.load() != ticket)
        return false; // a later load of this slot is on its way
    auto old = std::exchange (current, std::move (newTable));
    published.store (current.get(), std::memory_order_seq_cst);
    retired.retire (std::move (old), epoch); // after the new table is visible
    done = retired.takeReleasable (epoch);
    return true;
}

void WavetableSlot::releaseRetired (const AudioReadEpoch& epoch)
{
    decltype (retired)::Released done; // freed after the lock is released
    const SlotLock::ScopedLockType sl (lock);
    done = retired.takeReleasable (epoch);
}

size_t WavetableSlot::retiredCount() const
{
    const SlotLock::ScopedLockType sl (lock);
    return retired.size();
}

} // namespace vorzel
