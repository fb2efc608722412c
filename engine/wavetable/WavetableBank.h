#pragma once

#include "engine/handover/AudioReadEpoch.h"
#include "engine/wavetable/WavetableSlot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vorzel
{

/** The two wavetable slots (index 0 for oscillator A, 1 for B), how the audio thread reads them without
    waiting, and a background thread that decodes files away from the message thread. */
class WavetableBank
{
public:
    WavetableBank();
    ~WavetableBank();

    /** Audio thread: both slots' tables for one block, held from construction to destruction. */
    class AudioBlock
    {
    public:
        explicit AudioBlock (WavetableBank& bank) noexcept;
        ~AudioBlock();
        AudioBlock (const AudioBlock&) = delete;
        AudioBlock& operator= (const AudioBlock&) = delete;

        /** The slot's table, or nullptr while it is empty. */
        const WavetableTable* table (int slot) const noexcept { return tables[slot == 1 ? 1u : 0u]; }
        /** The band-limited copies of the slot's table, or nullptr while none are made. */
        const BandLimitedTable* bandLimited (int slot) const noexcept { return copies[slot == 1 ? 1u : 0u]; }
        bool anyLoaded() const noexcept { return tables[0] != nullptr || tables[1] != nullptr; }

    private:
        AudioReadEpoch& epoch;
        std::array<const WavetableTable*, 2> tables {};
        std::array<const BandLimitedTable*, 2> copies {};
    };

    //==============================================================================
    // Other threads
    /** The slot's current table (nullptr while empty), kept alive for as long as the caller holds it. */
    std::shared_ptr<const WavetableTable> table (int slot) const;

    /** A ticket for a load into the slot: a later request supersedes an earlier one still decoding. */
    std::uint64_t requestLoad (int slot) noexcept;
    /** Publishes a decoded table into the slot under the file's name (or, for no file, under the names the table
        carries), unless a later request was made meanwhile. Returns true when it was published. */
    bool publish (int slot, std::uint64_t ticket, WavetableTable decoded, const juce::File& file);
    /** Whether the slots keep band-limited copies of their tables: switched on, the copies of both tables are made on
        the background thread, and of every table published from then on; switched off, no more are made (those made
        stay until their table is replaced). Off at first. */
    void setBandLimitedCopies (bool on);
    /** Frees the replaced tables the audio thread can no longer be reading. */
    void releaseRetired();
    /** Replaced tables not yet freed, both slots together. */
    size_t retiredCount() const;

    const WavetableSlot& slot (int index) const noexcept { return slots[index == 1 ? 1u : 0u]; }

    //==============================================================================
    /** Runs a job on the bank's background thread (started on first use), one job after another in order. */
    void runInBackground (std::function<void()> job);
    /** Waits until every queued job has run, then stops the background thread. */
    void finishBackgroundWork();

private:
    void makeBandLimitedCopiesInBackground (int slot);

    std::array<WavetableSlot, 2> slots;
    std::atomic<bool> bandLimitedCopies { false };
    std::atomic<bool> stopping { false }; // the bank is going: copies being made are abandoned
    AudioReadEpoch epoch;
    juce::CriticalSection poolLock;
    std::unique_ptr<juce::ThreadPool> pool; // last: its jobs finish before anything above goes

    JUCE_DECLARE_NON_COPYABLE (WavetableBank)
};

} // namespace vorzel
