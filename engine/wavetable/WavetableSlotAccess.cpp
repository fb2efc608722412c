// The processor's wavetable operations: loading into a slot, and the locked accessors the editor reads.
#include "engine/TesselAudioProcessor.h"
#include "engine/wavetable/WavetableFile.h"

using namespace vorzel;

bool TesselAudioProcessor::loadWavetable (const juce::File& file, int requestedCycleSize, int slotIndex)
{
    if (slotIndex < 0 || slotIndex > 1)
        return false;

    auto table = decodeWavetableFile (file, requestedCycleSize);
    if (! table.has_value())
        return false;

    auto& slot = wavetableSlots[static_cast<size_t> (slotIndex)];
    {
        const juce::ScopedLock sl (slot.lock);
        std::swap (slot.frames, table->frames); // the old frames are freed after the lock is released
        slot.numFrames.store (static_cast<int> (slot.frames.size()));
        slot.cycleSize.store (table->cycleSize);
        slot.loaded.store (true);
        slot.fileName = file.getFileNameWithoutExtension();
        slot.filePath = file.getFullPathName();
    }

    voiceStopRequested.store (true); // the audio thread stops every voice at the start of its next block
    return true;
}

bool TesselAudioProcessor::isSlotLoaded (int slot) const
{
    const auto& s = wavetableSlots[static_cast<size_t> (slot)];
    const juce::ScopedLock sl (s.lock);
    return s.loaded.load();
}

int TesselAudioProcessor::getSlotNumFrames (int slot) const
{
    const auto& s = wavetableSlots[static_cast<size_t> (slot)];
    const juce::ScopedLock sl (s.lock);
    return s.numFrames.load();
}

int TesselAudioProcessor::getSlotCycleSize (int slot) const
{
    const auto& s = wavetableSlots[static_cast<size_t> (slot)];
    const juce::ScopedLock sl (s.lock);
    return s.cycleSize.load();
}

juce::String TesselAudioProcessor::getSlotFileName (int slot) const
{
    const auto& s = wavetableSlots[static_cast<size_t> (slot)];
    const juce::ScopedLock sl (s.lock);
    return s.fileName;
}

float TesselAudioProcessor::getSlotSample (int slot, float framePosition, double phase) const
{
    const auto& s = wavetableSlots[static_cast<size_t> (slot)];
    const juce::ScopedLock sl (s.lock);
    return readSample (s, framePosition, phase, false);
}

std::vector<std::vector<float>> TesselAudioProcessor::getSlotFrames (int slot) const
{
    const auto& s = wavetableSlots[static_cast<size_t> (slot)];
    const juce::ScopedLock sl (s.lock);
    return s.frames;
}
