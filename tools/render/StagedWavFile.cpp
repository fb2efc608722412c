#include "tools/render/StagedWavFile.h"

namespace vorzel::render
{

namespace
{
constexpr int numChannels = 2;
constexpr int bitsPerSample = 32;             // the WAV writer stores 32-bit samples as IEEE floats
constexpr juce::int64 headerAllowance = 4096; // the writer's header is well under 100 bytes, RF64 included
} // namespace

StagedWavFile::StagedWavFile (const juce::File& targetFile, int rate) :
    target (targetFile), sampleRate (rate), temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{
    if (target.isDirectory())
    {
        fail ("is a directory");
        return;
    }

    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (stream->failedToOpen())
    {
        fail (stream->getStatus().getErrorMessage());
        return;
    }

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, numChannels, bitsPerSample, {}, 0));
    if (writer == nullptr)
    {
        fail ("the WAV writer refused the format");
        return;
    }
    stream.release(); // the writer owns the stream now
}

StagedWavFile::~StagedWavFile()
{
    writer.reset(); // close the stream before the temporary file is deleted
}

bool StagedWavFile::fail (const juce::String& what)
{
    writer.reset();
    temporary.deleteTemporaryFile();
    error = "cannot write output file '" + target.getFullPathName() + "': " + what;
    return false;
}

juce::int64 StagedWavFile::bytesFor (juce::int64 frames) noexcept
{
    return frames * numChannels * (bitsPerSample / 8) + headerAllowance;
}

bool StagedWavFile::hasRoomFor (juce::int64 frames)
{
    if (writer == nullptr)
        return false;

    // The staged file grows beside the target, so that is the volume that must hold it.
    const auto needed = bytesFor (frames);
    const auto available = temporary.getFile().getParentDirectory().getBytesFreeOnVolume();
    if (needed > available)
        return fail ("it would take " + juce::File::descriptionOfSizeInBytes (needed) + " and the volume has "
                     + juce::File::descriptionOfSizeInBytes (available) + " free");
    return true;
}

bool StagedWavFile::append (const juce::AudioBuffer<float>& block)
{
    if (writer == nullptr)
        return false;

    if (! writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples()))
        return fail ("writing failed (disk full?)");
    return true;
}

bool StagedWavFile::commit (juce::int64 expectedFrames)
{
    if (writer == nullptr)
        return false;

    writer.reset(); // writes the final header and closes the file

    // Read the header back: a short write while closing shows up as a wrong length here.
    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (temporary.getFile()), true));
    if (reader == nullptr || reader->lengthInSamples != expectedFrames || reader->numChannels != numChannels
        || reader->sampleRate != sampleRate || ! reader->usesFloatingPointData)
        return fail ("the written file did not read back as expected (disk full?)");

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("could not move the finished file into place");
    return true;
}

} // namespace vorzel::render
