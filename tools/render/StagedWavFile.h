#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace vorzel::render
{

/** A stereo 32-bit float WAV file written beside its target under a hidden temporary name and moved into
    place only by commit(). Until then the target is untouched; a staged file that is never committed is
    deleted when the object goes away. */
class StagedWavFile
{
public:
    StagedWavFile (const juce::File& target, int sampleRate);
    ~StagedWavFile();

    /** False (with errorMessage() set) when the temporary file could not be created. */
    bool isOpen() const noexcept { return writer != nullptr; }

    /** Bytes of a finished file of this many frames: the samples plus a generous allowance for the header. */
    static juce::int64 bytesFor (juce::int64 frames) noexcept;

    /** False (with errorMessage() set) when the volume beside the target has less free space than a file of
        this many frames takes, so a render that could not be kept is never started. */
    bool hasRoomFor (juce::int64 frames);

    /** Appends every sample of both channels of the block. */
    bool append (const juce::AudioBuffer<float>& block);

    /** Finishes the file, checks that it holds expectedFrames frames and moves it over the target. */
    bool commit (juce::int64 expectedFrames);

    /** One line saying what went wrong, naming the target. */
    const juce::String& errorMessage() const noexcept { return error; }

    /** The temporary file's location (for tests and messages). */
    juce::File stagingFile() const { return temporary.getFile(); }

private:
    bool fail (const juce::String& what);

    juce::File target;
    int sampleRate;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (StagedWavFile)
};

} // namespace vorzel::render
