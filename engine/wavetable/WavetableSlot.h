#pragma once

#include "engine/wavetable/AudioReadEpoch.h"
#include "engine/wavetable/RetiredList.h"
#include "engine/wavetable/SlotLock.h"
#include "engine/wavetable/WavetableTable.h"

#include <atomic>
#include <memory>
#include <vector>

namespace vorzel
{

/** One oscillator's wavetable slot. The table it holds is immutable and published through an atomic pointer:
    the audio thread picks it up once per block and never takes a lock, never frees memory. A replaced table is
    kept on a retire list until the audio thread can no longer be reading it, and freed by the next thread that
    publishes or tidies up (never the audio thread). `lock` orders the other threads among themselves (loads,
    state writers, the editor's readers); they see the old table or the new one, never a mixture. */
class WavetableSlot
{
public:
    WavetableSlot() = default;
    WavetableSlot (const WavetableSlot&) = delete;
    WavetableSlot& operator= (const WavetableSlot&) = delete;

    /** Audio thread: the table to play in this block (nullptr while the slot is empty). Call between the
        epoch's enter() and leave(); the table stays valid until leave(). */
    const WavetableTable* tableForAudio() const noexcept { return published.load (std::memory_order_seq_cst); }

    /** Other threads: the current table, held for as long as the caller keeps the pointer. */
    std::shared_ptr<const WavetableTable> table() const;

    /** Other threads: a ticket for a load into this slot; a later ticket supersedes an earlier one. */
    std::uint64_t requestLoad() noexcept { return latestRequest.fetch_add (1) + 1; }

    /** Other threads: puts a finished table in place unless a later load was requested meanwhile (then it is
        dropped and false returned); the old table is retired, not freed while the audio thread may read it. */
    bool publish (std::shared_ptr<const WavetableTable> newTable, std::uint64_t ticket, const AudioReadEpoch& epoch);

    /** Other threads: frees the retired tables the audio thread can no longer be reading. */
    void releaseRetired (const AudioReadEpoch& epoch);

    /** Tables retired but not yet freed (for tests and the benchmark). */
    size_t retiredCount() const;

    mutable SlotLock lock;

private:
    std::atomic<const WavetableTable*> published { nullptr };
    std::atomic<std::uint64_t> latestRequest { 0 };
    std::shared_ptr<const WavetableTable> current;              // guarded by lock; owns what `published` points to
    RetiredList<std::shared_ptr<const WavetableTable>> retired; // guarded by lock
};

} // namespace vorzel
