#include "engine/RegularFile.h"
#include "engine/TesselAudioProcessor.h"
#include "engine/WavetableFileCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <new>

using namespace vorzel;

namespace
{
/** A reader for the file's bytes from the first registered format that claims its extension and reads it. */
std::unique_ptr<juce::AudioFormatReader> readerFor (juce::AudioFormatManager& formats, const juce::File& file,
                                                    const juce::MemoryBlock& bytes)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;
        auto stream = std::make_unique<juce::MemoryInputStream> (bytes, false);
        if (auto* reader = format->createReaderFor (stream.release(), true))
            return std::unique_ptr<juce::AudioFormatReader> (reader);
    }
    return {};
}

/** Bytes per sample frame for the uncompressed formats, whose length must fit the file; 0 for the others. */
int uncompressedBytesPerFrame (const juce::AudioFormatReader& reader)
{
    const auto name = reader.getFormatName();
    if (name != "WAV file" && name != "AIFF file")
        return 0;
    return juce::jmax (1, static_cast<int> (reader.numChannels) * static_cast<int> (reader.bitsPerSample) / 8);
}
} // namespace

bool TesselAudioProcessor::loadWavetable (const juce::File& file, int requestedCycleSize, int slotIndex)
{
    if (slotIndex < 0 || slotIndex > 1)
        return false;

    // Only a regular file is read (a FIFO would block the caller), and only one of sane size.
    const auto bytes = readRegularFile (file, maxWavetableFileBytes);
    if (! bytes.has_value() || ! chunkSizesFitFile (bytes->getData(), bytes->getSize()))
        return false;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto reader = readerFor (formats, file, *bytes);
    if (reader == nullptr)
        return false;

    // A length beyond what a wavetable can sensibly hold, or beyond what the file's bytes can carry, is refused
    // before anything is allocated for it.
    const auto length = reader->lengthInSamples;
    if (length <= 0 || length > maxWavetableSamples
        || ! claimFitsFile (length, static_cast<juce::int64> (bytes->getSize()), uncompressedBytesPerFrame (*reader)))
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
