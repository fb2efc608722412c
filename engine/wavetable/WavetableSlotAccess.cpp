// The processor's wavetable operations: loading into a slot, and the accessors the editor reads.
#include "engine/TesselAudioProcessor.h"
#include "engine/wavetable/WavetableFile.h"

#include <juce_events/juce_events.h>

using namespace vorzel;

namespace
{
// Both loaders ask this before they take a ticket or count a load, so a slot such as -1 or 2 ends
// in a refusal with nothing changed.
bool validSlot (int slot)
{
    return slot == 0 || slot == 1;
}
} // namespace

// The last step of both loaders, run on whichever thread decoded the file. The slot may refuse the
// table; then no voice stop is requested and the load counts as failed.
bool TesselAudioProcessor::publishTable (int slot, std::uint64_t ticket, WavetableTable table, const juce::File& file)
{
    if (! wavetableSlots.publish (slot, ticket, std::move (table), file))
        return false;
    // Set after the publish: set before it, a block starting in between could use up the request
    // while the old table is still in the slot.
    voiceStopRequested.store (true); // the audio thread stops every voice at the start of its next block
    return true;
}

bool TesselAudioProcessor::loadWavetable (const juce::File& file, int requestedCycleSize, int slot)
{
    if (! validSlot (slot))
        return false;

    const auto ticket = wavetableSlots.requestLoad (slot);
    auto table = decodeWavetableFile (file, requestedCycleSize);
    // A file that gives no table stops here, before the slot or the voices are touched.
    return table.has_value() && publishTable (slot, ticket, std::move (*table), file);
}

void TesselAudioProcessor::loadWavetableInBackground (const juce::File& file, int requestedCycleSize, int slot,
                                                      std::function<void (bool)> onDone)
{
    if (! validSlot (slot))
    {
        // Posted rather than called, so onDone runs from the message loop on this path too and
        // never inside this call.
        juce::MessageManager::callAsync ([onDone] { onDone (false); });
        return;
    }

    // Taken on the calling thread before the job is queued, so tickets follow the order of the
    // requests, not the order in which decoding ends.
    const auto ticket = wavetableSlots.requestLoad (slot);
    // Raised before the job exists, so the decrement its message makes cannot come first.
    ++loadsInProgress;
    wavetableSlots.runInBackground (
        [this, weakThis = juce::WeakReference<TesselAudioProcessor> (this), file, requestedCycleSize, slot, ticket,
         onDone = std::move (onDone)]
        {
            auto table = decodeWavetableFile (file, requestedCycleSize);
            const bool loaded = table.has_value() && publishTable (slot, ticket, std::move (*table), file);
            // The job decodes and publishes on its own thread; the count and onDone are left to
            // the message thread.
            juce::MessageManager::callAsync (
                [weakThis, loaded, onDone]
                {
                    // The message can outlive the processor. The count is then skipped, but onDone
                    // still runs, so it must not assume the processor is there.
                    if (auto* self = weakThis.get())
                        --self->loadsInProgress;
                    onDone (loaded);
                });
        });
}

bool TesselAudioProcessor::isSlotLoaded (int slot) const
{
    return wavetableSlots.slot (slot).table() != nullptr;
}

int TesselAudioProcessor::getSlotNumFrames (int slot) const
{
    // The local shared pointer keeps the table alive while it is read, even if a new load replaces
    // it meanwhile.
    const auto table = wavetableSlots.table (slot);
    return table != nullptr ? table->numFrames : 0;
}

int TesselAudioProcessor::getSlotCycleSize (int slot) const
{
    const auto table = wavetableSlots.table (slot);
    return table != nullptr ? table->cycleSize : 0;
}

juce::String TesselAudioProcessor::getSlotFileName (int slot) const
{
    const auto table = wavetableSlots.table (slot);
    return table != nullptr ? table->fileName : juce::String();
}

float TesselAudioProcessor::getSlotSample (int slot, float framePosition, double phase) const
{
    const auto table = wavetableSlots.table (slot);
    // The false reads the cycle without interpolation, though neighbouring frames still crossfade:
    // with a cycle of 16, phase 0.1 gives 1.6 and so sample 1, and framePosition 0.5 averages that
    // sample of frames 0 and 1.
    return table != nullptr ? readSample (*table, framePosition, phase, false) : 0.0f;
}

std::vector<std::vector<float>> TesselAudioProcessor::getSlotFrames (int slot) const
{
    const auto table = wavetableSlots.table (slot); // the copy below holds no lock
    std::vector<std::vector<float>> frames;
    if (table == nullptr)
        return frames;
    frames.reserve (static_cast<size_t> (table->numFrames));
    for (int f = 0; f < table->numFrames; ++f)
        frames.emplace_back (table->frame (f), table->frame (f) + table->cycleSize);
    return frames;
}

std::shared_ptr<const WavetableTable> TesselAudioProcessor::getSlotTable (int slot) const
{
    // The caller shares ownership, so the table stays valid for as long as the pointer is held.
    return wavetableSlots.table (slot);
}

void TesselAudioProcessor::releaseRetiredTables()
{
    wavetableSlots.releaseRetired();
}
