#include "engine/TesselAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>
#include <new>

using namespace vorzel;

bool TesselAudioProcessor::loadWavetable (const juce::File& file, int requestedCycleSize, int slotIndex)
{
    if (slotIndex < 0 || slotIndex > 1)
        return false;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return false;

    // A length that does not fit a 32-bit count (or a header that claims one) is refused outright.
    const auto length = reader->lengthInSamples;
    if (length <= 0 || length > std::numeric_limits<int>::max())
        return false;

    const int n = static_cast<int> (length);
    DecodedWavetable table;
    try
    {
        juce::AudioBuffer<float> samples (1, n);
        samples.clear();
        reader->read (&samples, 0, n, 0, true, true);
        table = cutIntoFrames (samples.getReadPointer (0), n, requestedCycleSize);
    }
    catch (const std::bad_alloc&)
    {
        return false; // too large to hold in memory: the slot keeps its table
    }

    if (table.frames.empty())
        return false;

    auto& slot = wavetableSlots[static_cast<size_t> (slotIndex)];
    {
        const juce::ScopedLock sl (slot.lock);
        std::swap (slot.frames, table.frames); // the old frames are freed after the lock is released
        slot.numFrames.store (static_cast<int> (slot.frames.size()));
        slot.cycleSize.store (table.cycleSize);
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
