#pragma once

#include "engine/state/StateCodec.h"
#include "engine/wavetable/WavetableBank.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>

namespace vorzel
{

/** Puts tables and sounds into the wavetable slots, in place or decoded on the bank's background thread, and keeps
    what goes with loading: the tickets that let a later load of a slot win over an earlier one still decoding, the
    loads not yet reported back, the tables a restored sound named but that were found nowhere (saved again as the
    sound named them, so the sound comes back once the file does), and the request that every voice stop once a new
    table is in place. */
class SoundLoader
{
public:
    explicit SoundLoader (WavetableBank& bankToUse) : bank (bankToUse) {}
    SoundLoader (const SoundLoader&) = delete;
    SoundLoader& operator= (const SoundLoader&) = delete;

    /** Decodes the file in place and puts it into the slot; false (slot and voices as they were) on failure. */
    bool loadTable (const juce::File& file, int requestedCycleSize, int slot);
    /** The same, decoded on the background thread; onDone (true when the slot took the table) is called on the
        message thread. A later load of the same slot supersedes this one (onDone (false)). */
    void loadTableInBackground (const juce::File& file, int requestedCycleSize, int slot, std::function<void (bool)> onDone);
    /** Reads and decodes a preset file on the background thread; on the message thread `apply` puts the sound in
        place (its tables keep the tickets taken now, so a later load of a slot still wins), then onDone says
        whether there was a sound to apply. */
    void loadPresetInBackground (const juce::File& file, std::function<void (PreparedState&&)> apply,
                                 std::function<void (bool)> onDone);

    /** Puts a restored sound's tables into the slots; a table found nowhere leaves its slot as it is and is
        remembered as missing. */
    void placeTables (std::array<PreparedState::Table, 2>& tables);

    /** The slots as a save writes them: each table's reference and the table to keep inside the sound, or for a
        slot whose table is missing, the reference the sound named (and no table). Empty slots get emptyCycleSize. */
    std::array<StateCodec::SlotToSave, 2> slotsToSave (int emptyCycleSize) const;

    /** The file name of the table the last restored sound named for the slot but that was found nowhere; empty once
        the slot has its table. */
    juce::String missingTableName (int slot) const;
    /** True while a background load started here has not reported back on the message thread. */
    bool hasLoadsInProgress() const noexcept { return loadsInProgress.load() > 0; }

    /** Audio thread: true once after a table was put in place (every voice is to stop). */
    bool takeVoiceStopRequest() noexcept { return voiceStopRequested.exchange (false); }
    void clearVoiceStopRequest() noexcept { voiceStopRequested.store (false); }

private:
    /** Publishes a decoded table into a slot and asks the voices to stop; false when a later load superseded it. */
    bool publish (int slot, std::uint64_t ticket, WavetableTable table, const juce::File& file);

    struct MissingTable
    {
        juce::String name, path;
        int cycleSize = 0;
    };

    WavetableBank& bank;
    std::atomic<int> loadsInProgress { 0 };
    std::atomic<bool> voiceStopRequested { false }; // raised by a successful load, honoured by the next block
    mutable juce::CriticalSection missingTablesLock;
    std::array<MissingTable, 2> missingTables; // guarded by missingTablesLock

    JUCE_DECLARE_WEAK_REFERENCEABLE (SoundLoader)
};

} // namespace vorzel
