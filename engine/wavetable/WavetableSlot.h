#pragma once

#include "engine/handover/Handover.h"
#include "engine/wavetable/BandLimitedTable.h"
#include "engine/wavetable/WavetableTable.h"

#include <atomic>
#include <memory>
#include <utility>

namespace vorzel
{

/** One oscillator's wavetable slot: its table handed to the audio thread (Handover: the audio thread picks it up
    once per block, never takes a lock, never frees memory) and the tickets that let a later load supersede an
    earlier one. */
class WavetableSlot
{
public:
    WavetableSlot() = default;
    WavetableSlot (const WavetableSlot&) = delete;
    WavetableSlot& operator= (const WavetableSlot&) = delete;

    /** Audio thread: the table to play in this block (nullptr while the slot is empty). Call between the
        epoch's enter() and leave(); the table stays valid until leave(). */
    const WavetableTable* tableForAudio() const noexcept { return tables.forAudio(); }

    /** Other threads: the current table, held for as long as the caller keeps the pointer. */
    std::shared_ptr<const WavetableTable> table() const { return tables.currentCopy(); }

    /** Other threads: a ticket for a load into this slot; a later ticket supersedes an earlier one. */
    std::uint64_t requestLoad() noexcept { return latestRequest.fetch_add (1) + 1; }

    /** Other threads: puts a finished table in place unless a later load was requested meanwhile (then it is
        dropped and false returned); the old table is retired, not freed while the audio thread may read it. */
    bool publish (std::shared_ptr<const WavetableTable> newTable, std::uint64_t ticket, const AudioReadEpoch& epoch)
    {
        return tables.publish (std::move (newTable), epoch, [this, ticket] { return latestRequest.load() == ticket; });
    }

    /** Audio thread: the band-limited copies of `table` (the one this block plays), or nullptr while none of it are
        made. Call between the epoch's enter() and leave(). */
    const BandLimitedTable* bandLimitedForAudio (const WavetableTable* table) const noexcept
    {
        const auto* copies = bandLimited.forAudio();
        return copies != nullptr && table != nullptr && copies->source.get() == table ? copies : nullptr;
    }

    /** Other threads: the band-limited copies of the current table, or nullptr while none are made. */
    std::shared_ptr<const BandLimitedTable> bandLimitedCopies() const
    {
        auto copies = bandLimited.currentCopy();
        return copies != nullptr && copies->source == table() ? copies : nullptr;
    }

    /** Other threads: puts band-limited copies in place unless their table is no longer the slot's (then false). */
    bool publishBandLimited (std::shared_ptr<const BandLimitedTable> copies, const AudioReadEpoch& epoch)
    {
        auto source = copies != nullptr ? copies->source : nullptr;
        return bandLimited.publish (std::move (copies), epoch, [this, &source] { return source == table(); });
    }

    /** Other threads: frees the retired tables the audio thread can no longer be reading. */
    void releaseRetired (const AudioReadEpoch& epoch)
    {
        tables.releaseRetired (epoch);
        bandLimited.releaseRetired (epoch);
    }

    /** Tables and copies retired but not yet freed (for tests and the benchmark). */
    size_t retiredCount() const { return tables.retiredCount() + bandLimited.retiredCount(); }

private:
    std::atomic<std::uint64_t> latestRequest { 0 };
    Handover<std::shared_ptr<const WavetableTable>> tables;
    Handover<std::shared_ptr<const BandLimitedTable>> bandLimited;
};

} // namespace vorzel
