#pragma once

#include "engine/handover/AudioReadEpoch.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vorzel
{

/** What a publisher took out of service (a table the audio thread may still be reading), kept until the audio
    thread's epoch shows that no block can be reading it any more. Owner is the owning pointer (unique or shared).
    Not thread-safe: its publisher guards it with its own lock, and frees what takeReleasable hands out only after
    releasing that lock. */
template <typename Owner> class RetiredList
{
public:
    struct Entry
    {
        Owner object;
        std::uint64_t stamp = 0;
    };
    using Released = std::vector<Entry>;

    /** Keeps a replaced object, stamped now: call it after the replacement was published, so a block that starts
        from now on reads the replacement. Nothing to keep for a null owner. */
    void retire (Owner old, const AudioReadEpoch& epoch)
    {
        if (old != nullptr)
            entries.push_back ({ std::move (old), epoch.stamp() });
    }

    /** Moves out the objects the audio thread is done with, for the caller to free after its lock is released. */
    Released takeReleasable (const AudioReadEpoch& epoch)
    {
        // One pass, each side in its old order.
        Released releasable;
        auto kept = entries.begin();
        for (auto& entry : entries)
        {
            if (epoch.hasPassed (entry.stamp))
            {
                releasable.push_back (std::move (entry));
                continue;
            }
            if (&*kept != &entry)
                *kept = std::move (entry);
            ++kept;
        }
        entries.erase (kept, entries.end());
        return releasable;
    }

    /** Objects kept but not yet handed out. */
    size_t size() const noexcept { return entries.size(); }

private:
    std::vector<Entry> entries;
};

} // namespace vorzel
