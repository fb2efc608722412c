/*
 * Assembles a complete WAV file in memory and puts it on disk in one move. Each chunk body is
 * filled in its own stream, wrapped with its tag and size, joined behind "WAVE" and finally given
 * the RIFF header. Sizes are taken from finished streams, so a body must be complete before its
 * chunk is written.
 */
#include "tools/factory/WavetableWavFile.h"

#include <algorithm>
#include <cmath>

namespace vorzel::factory
{

namespace
{
void writeTag (juce::MemoryOutputStream& out, const char* tag)
{
    out.write (tag, 4);
}

/** A RIFF chunk: tag, little-endian size, body, and a pad byte when the body's size is odd. */
void writeChunk (juce::MemoryOutputStream& out, const char* tag, const juce::MemoryBlock& body)
{
    writeTag (out, tag);
    out.writeInt (static_cast<int> (body.getSize()));
    out.write (body.getData(), body.getSize());
    // The pad byte is not counted in the size above: a 33-byte body is announced as 33 and takes
    // up 34.
    if (body.getSize() % 2 != 0)
        out.writeByte (0);
}
} // namespace

juce::String cycleTagText (int cycleSize)
{
    return "<!>" + juce::String (cycleSize) + " 00000000 wavetable Vorzel";
}

bool writeWavetableWav (const juce::File& file, const std::vector<float>& samples, int cycleSize)
{
    constexpr int channels = 1;
    constexpr int bitsPerSample = 16;
    constexpr int blockAlign = channels * bitsPerSample / 8;

    juce::MemoryOutputStream format;
    format.writeShort (1); // PCM
    format.writeShort (channels);
    format.writeInt (wavetableSampleRate);
    format.writeInt (wavetableSampleRate * blockAlign);
    format.writeShort (blockAlign);
    format.writeShort (bitsPerSample);

    juce::MemoryOutputStream tag;
    tag.writeString (cycleTagText (cycleSize)); // with its terminating zero

    juce::MemoryOutputStream data;
    // Scaling by 32767 rather than 32768 keeps 1.0 within a short; -1.0 becomes -32767.
    for (const float s : samples)
        data.writeShort (static_cast<short> (std::lround (std::clamp (s, -1.0f, 1.0f) * 32767.0f)));

    juce::MemoryOutputStream body;
    writeTag (body, "WAVE");
    writeChunk (body, "fmt ", format.getMemoryBlock());
    writeChunk (body, "clm ", tag.getMemoryBlock());
    writeChunk (body, "data", data.getMemoryBlock());

    juce::MemoryOutputStream riff;
    writeTag (riff, "RIFF");
    // The size counts "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size itself.
    riff.writeInt (static_cast<int> (body.getDataSize()));
    riff.write (body.getData(), body.getDataSize());

    juce::TemporaryFile staged (file);
    // A failed write returns before the target is touched, so an earlier file there stays whole.
    if (! staged.getFile().replaceWithData (riff.getData(), riff.getDataSize()))
        return false;
    return staged.overwriteTargetFileWithTemporary();
}

} // namespace vorzel::factory
