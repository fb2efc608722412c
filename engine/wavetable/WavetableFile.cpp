#include "engine/wavetable/WavetableFile.h"

#include "engine/platform/RegularFile.h"
#include "engine/wavetable/WavetableFileCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <new>

namespace vorzel
{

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

bool isUncompressed (const juce::AudioFormatReader& reader)
{
    const auto name = reader.getFormatName();
    return name == "WAV file" || name == "AIFF file";
}

/** Bytes per sample frame for the uncompressed formats; 0 for the compressed ones. */
int uncompressedBytesPerFrame (const juce::AudioFormatReader& reader)
{
    if (! isUncompressed (reader))
        return 0;
    return juce::jmax (1, static_cast<int> (reader.numChannels) * static_cast<int> (reader.bitsPerSample) / 8);
}
} // namespace

std::optional<WavetableTable> decodeWavetableFile (const juce::File& file, int requestedCycleSize)
{
    // Only a regular file is read (a FIFO would block the caller), and only one of sane size.
    auto bytes = readRegularFile (file, maxWavetableFileBytes);
    if (! bytes.has_value() || ! chunkSizesFitFile (bytes->getData(), bytes->getSize()))
        return std::nullopt;
    hideMetadataChunks (bytes->getData(), bytes->getSize()); // only the samples are wanted

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto reader = readerFor (formats, file, *bytes);
    if (reader == nullptr)
        return std::nullopt;

    // An uncompressed layout the reader cannot step through would make it loop for ever.
    if (isUncompressed (*reader) && ! uncompressedLayoutIsReadable (reader->numChannels, reader->bitsPerSample))
        return std::nullopt;

    // A length beyond what a wavetable can sensibly hold, or beyond what the file's bytes can carry, is refused
    // before anything is allocated for it.
    const auto length = reader->lengthInSamples;
    if (length <= 0 || length > maxWavetableSamples
        || ! claimFitsFile (length, static_cast<juce::int64> (bytes->getSize()), uncompressedBytesPerFrame (*reader)))
        return std::nullopt;

    const int n = static_cast<int> (length);
    try
    {
        juce::AudioBuffer<float> samples (1, n);
        samples.clear();
        reader->read (&samples, 0, n, 0, true, true);
        auto table = cutIntoFrames (samples.getReadPointer (0), n, requestedCycleSize);
        if (table.numFrames < 1)
            return std::nullopt;
        return table;
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt; // too large to hold in memory
    }
}

} // namespace vorzel
