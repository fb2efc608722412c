#pragma once

#include "engine/handover/Handover.h"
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

    /** Other threads: frees the retired tables the audio thread can no longer be reading. */
    void releaseRetired (const AudioReadEpoch& epoch) { tables.releaseRetired (epoch); }

    /** Tables retired but not yet freed (for tests and the benchmark). */
    size_t retiredCount() const { return tables.retiredCount(); }

private:
    std::atomic<std::uint64_t> latestRequest { 0 };
    Handover<std::shared_ptr<const WavetableTable>> tables;
};

} // namespace vorzel
