/*
 * Decodes wavetable and preset files, directly or on the bank's background thread, and puts the
 * results into two slots. Each table load takes its slot's ticket before decoding and ends in
 * publish, where the bank refuses a ticket that a later load has overtaken. Background results are
 * reported through the message thread, where the count of open loads is also lowered. Presets go
 * through the caller's apply function, and placeTables puts a prepared sound's tables into the
 * slots. References to tables that were not found are kept under their own lock until a table is
 * published, and slotsToSave prefers them.
 */
#include "engine/loading/SoundLoader.h"

#include "engine/wavetable/WavetableFile.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <utility>

namespace vorzel
{

namespace
{
// Slot numbers index two-element arrays after a cast to size_t, where -1 would become a huge
// index, so callers' values are checked first.
bool validSlot (int slot)
{
    return slot == 0 || slot == 1;
}
} // namespace

bool SoundLoader::publish (int slot, std::uint64_t ticket, WavetableTable table, const juce::File& file)
{
    // A refused table must change nothing else: returning here keeps the slot's missing reference
    // and lets the voices play on.
    if (! bank.publish (slot, ticket, std::move (table), file))
        return false;
    {
        const juce::ScopedLock sl (missingTablesLock);
        missingTables[static_cast<size_t> (slot)] = {};
    }
    voiceStopRequested.store (true); // the audio thread stops every voice at the start of its next block
    return true;
}

bool SoundLoader::loadTable (const juce::File& file, int requestedCycleSize, int slot)
{
    if (! validSlot (slot))
        return false;

    // Taken before the slow decode, so request order decides and not decoding speed: if load A
    // asks first and B second, B keeps the slot even when A finishes last.
    const auto ticket = bank.requestLoad (slot);
    auto table = decodeWavetableFile (file, requestedCycleSize);
    return table.has_value() && publish (slot, ticket, std::move (*table), file);
}

void SoundLoader::loadTableInBackground (const juce::File& file, int requestedCycleSize, int slot,
                                         std::function<void (bool)> onDone)
{
    if (! validSlot (slot))
    {
        // Posted rather than called directly, so the callback arrives on the message thread as it
        // does for a real load.
        juce::MessageManager::callAsync ([onDone] { onDone (false); });
        return;
    }

    const auto ticket = bank.requestLoad (slot);
    // Raised before the job is queued, so the load counts as in progress from the start; the
    // posted message below lowers it again, whether decoding worked or not.
    ++loadsInProgress;
    bank.runInBackground (
        [this, weakThis = juce::WeakReference<SoundLoader> (this), file, requestedCycleSize, slot, ticket,
         onDone = std::move (onDone)]
        {
            auto table = decodeWavetableFile (file, requestedCycleSize);
            const bool loaded = table.has_value() && publish (slot, ticket, std::move (*table), file);
            juce::MessageManager::callAsync (
                [weakThis, loaded, onDone]
                {
                    // The loader may be gone by the time this message runs; onDone is called even
                    // then, so it must not rely on the loader.
                    if (auto* self = weakThis.get())
                        --self->loadsInProgress;
                    onDone (loaded);
                });
        });
}

void SoundLoader::loadPresetInBackground (const juce::File& file, std::function<void (PreparedState&&)> apply,
                                          std::function<void (bool)> onDone)
{
    const std::uint64_t tickets[] = { bank.requestLoad (0), bank.requestLoad (1) };
    ++loadsInProgress;
    bank.runInBackground (
        [weakThis = juce::WeakReference<SoundLoader> (this), file, ticketA = tickets[0], ticketB = tickets[1],
         apply = std::move (apply), onDone = std::move (onDone)]
        {
            // Held through a shared pointer because the posted callback must be copyable, and so
            // that the callback can move the state out although its own captures are const.
            auto state = std::make_shared<std::optional<PreparedState>> (StateCodec::preparePresetFile (file));
            juce::MessageManager::callAsync (
                [weakThis, state, ticketA, ticketB, apply, onDone]
                {
                    auto* self = weakThis.get();
                    // Lowered before apply runs, so hasLoadsInProgress no longer counts this load
                    // while the sound is being put in place.
                    if (self != nullptr)
                        --self->loadsInProgress;
                    if (self == nullptr || ! state->has_value())
                    {
                        onDone (false);
                        return;
                    }
                    (*state)->tables[0].ticket = ticketA;
                    (*state)->tables[1].ticket = ticketB;
                    apply (std::move (**state));
                    // Reports that apply ran, not that both slots took their tables: a slot loaded
                    // again in the meantime keeps the newer one.
                    onDone (true);
                });
        });
}

void SoundLoader::placeTables (std::array<PreparedState::Table, 2>& tables)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        auto& table = tables[static_cast<size_t> (slot)];
        if (! table.decoded.has_value())
        {
            const juce::ScopedLock sl (missingTablesLock);
            // Also overwrites an older reference: if the sound names no table for this slot, the
            // entry becomes empty and a save uses the slot's own table again.
            missingTables[static_cast<size_t> (slot)] = { table.missingName, table.missingPath, table.missingCycleSize };
            continue;
        }
        // A ticket of 0 means none was taken when loading began, so the table competes as a load
        // requested now.
        const auto ticket = table.ticket != 0 ? table.ticket : bank.requestLoad (slot);
        publish (slot, ticket, std::move (*table.decoded), table.file);
    }
}

std::array<StateCodec::SlotToSave, 2> SoundLoader::slotsToSave (int emptyCycleSize) const
{
    std::array<StateCodec::SlotToSave, 2> slots;
    // Under the lock a load clears a slot's missing table with, so table and reference belong together.
    const juce::ScopedLock sl (missingTablesLock);
    for (size_t slot = 0; slot < 2; ++slot)
    {
        const auto& missing = missingTables[slot];
        if (missing.path.isNotEmpty())
        {
            // The sound names a table that could not be found: that reference is kept, not the table the slot still
            // plays, and no copy of the slot's table goes with it.
            slots[slot] = { missing.path, missing.cycleSize > 0 ? missing.cycleSize : emptyCycleSize, nullptr };
            continue;
        }
        auto table = bank.table (static_cast<int> (slot));
        // Braced values are evaluated left to right, so path and cycle size are read before the
        // pointer is moved away; the move must stay last.
        if (table != nullptr)
            slots[slot] = { table->filePath, table->cycleSize, std::move (table) };
        else
            slots[slot] = { {}, emptyCycleSize, nullptr };
    }
    return slots;
}

juce::String SoundLoader::missingTableName (int slot) const
{
    const juce::ScopedLock sl (missingTablesLock);
    return validSlot (slot) ? missingTables[static_cast<size_t> (slot)].name : juce::String();
}

} // namespace vorzel
