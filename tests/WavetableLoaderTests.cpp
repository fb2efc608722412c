#include "TestHelpers.h"
#include "engine/wavetable/WavetableFileCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
/** A ramp whose samples are all distinct multiples of 1/32767, so every frame boundary is visible. */
std::vector<float> rampSamples (int n)
{
    return makeSamples (n, [] (int i) { return static_cast<float> ((i % 30000) - 15000) / 32767.0f; });
}

void startNote (TesselAudioProcessor& p, int note)
{
    noteOnNow (p, note, 100);
    ASSERT_TRUE (p.getVoiceEngine().getVoice (0).active);
}

int countActive (const TesselAudioProcessor& p)
{
    int n = 0;
    for (int i = 0; i < numVoices; ++i)
        n += p.getVoiceEngine().getVoice (i).active ? 1 : 0;
    return n;
}
} // namespace

TEST (QuantiseSample, RoundsToFifteenBitStepsAndClamps)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = {
        { 1.0f, 1.0f },
        { -1.0f, -1.0f },
        { 1.5f, 1.0f },
        { -7.0f, -1.0f },
        { 0.5f, 16384.0f / 32767.0f },
        { 0.4f / 32767.0f, 0.0f },
        { std::numeric_limits<float>::infinity(), 1.0f },
        { -std::numeric_limits<float>::infinity(), -1.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quantiseSample (c.in), c.out) << c.in;
}

TEST (WavetableLoader, CycleSizeClampsAndFrameCounts)
{
    struct Case
    {
        int fileLength, requested;
        bool loads;
        int cycle, frames;
    };
    const Case cases[] = {
        { 4096, 8, true, 16, 256 },
        { 10000, 2048, true, 2048, 4 },
        { 3000, 4096, true, 3000, 1 },
        { 50, 100, true, 50, 1 },
        { 16, 2048, true, 16, 1 },
        { 16, 4, true, 16, 1 },
        { 17, 16, true, 16, 1 },
        // Shorter than the shortest frame: nothing, whatever is asked for (one frame of the whole file would be
        // saved with a cycle size that the restore raises past the file's length).
        { 10, 2048, false, 0, 0 },
        { 10, 10, false, 0, 0 },
        { 15, 15, false, 0, 0 },
        { 10, 15, false, 0, 0 },
        { 0, 2048, false, 0, 0 },
    };

    TempFolder tmp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fileLength) + " samples, request " + juce::String (c.requested));
        TesselAudioProcessor p;
        const auto samples = rampSamples (c.fileLength);
        const auto file = tmp.file ("t.wav");
        ASSERT_TRUE (writeWav (file, { samples }, 32)); // float samples come back exactly

        EXPECT_EQ (p.loadWavetable (file, c.requested, 1), c.loads);
        EXPECT_EQ (p.isSlotLoaded (1), c.loads);
        EXPECT_FALSE (p.isSlotLoaded (0));
        EXPECT_EQ (p.getSlotCycleSize (1), c.cycle);
        EXPECT_EQ (p.getSlotNumFrames (1), c.frames);

        if (c.loads)
        {
            const auto frames = slotFrames (p, 1);
            ASSERT_EQ (frames.size(), static_cast<size_t> (c.frames));
            for (int f = 0; f < c.frames; ++f)
            {
                ASSERT_EQ (frames[static_cast<size_t> (f)].size(), static_cast<size_t> (c.cycle));
                for (int j = 0; j < c.cycle; ++j)
                    ASSERT_EQ (frames[static_cast<size_t> (f)][static_cast<size_t> (j)],
                               quantiseSample (samples[static_cast<size_t> (f * c.cycle + j)]));
            }
            EXPECT_EQ (p.getSlotFileName (1), "t");
            juce::MemoryBlock state;
            p.getStateInformation (state);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getStringAttribute ("pathB"), file.getFullPathName());
        }
    }
}

TEST (WavetableLoader, EveryLoadedTableRestoresToItself)
{
    // A table is loaded, its sound saved as host state and as a preset, and both are restored into fresh
    // processors: the same frames come back, or, for a file the loader refuses, no table at all on either side.
    struct Case
    {
        int fileLength, requested;
    };
    const Case cases[] = { { 10, 2048 }, { 10, 10 },  { 15, 2048 },   { 16, 2048 }, { 16, 1 },      { 17, 2048 },
                           { 40, 7 },    { 50, 100 }, { 3000, 4096 }, { 4096, 8 },  { 10000, 2048 } };

    TempFolder tmp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fileLength) + " samples, request " + juce::String (c.requested));
        const auto file = tmp.file ("t" + juce::String (c.fileLength) + ".wav");
        ASSERT_TRUE (writeWav (file, { rampSamples (c.fileLength) }, 32));

        TesselAudioProcessor loaded;
        loaded.loadWavetable (file, c.requested, 0);
        EXPECT_TRUE (! loaded.isSlotLoaded (0) || loaded.getSlotCycleSize (0) >= minCycleSize);

        juce::MemoryBlock state;
        loaded.getStateInformation (state);
        TesselAudioProcessor fromHostState;
        fromHostState.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

        const auto preset = tmp.file ("t.vorsl");
        ASSERT_TRUE (loaded.savePresetFile (preset));
        TesselAudioProcessor fromPreset;
        ASSERT_TRUE (fromPreset.loadPresetFile (preset));

        for (const auto* restored : { &fromHostState, &fromPreset })
        {
            EXPECT_EQ (restored->isSlotLoaded (0), loaded.isSlotLoaded (0));
            EXPECT_EQ (restored->getSlotCycleSize (0), loaded.getSlotCycleSize (0));
            EXPECT_EQ (restored->getSlotNumFrames (0), loaded.getSlotNumFrames (0));
            EXPECT_EQ (slotFrames (*restored, 0), slotFrames (loaded, 0));
        }
    }

    // A state saved before short files were refused names one with a cycle size below the shortest frame: the
    // slot keeps what it held, as a restore does for any file it cannot load.
    TesselAudioProcessor p;
    ASSERT_TRUE (loadTable (p, tmp, 0, sineTable (64, 2), 64));
    const auto shortFile = tmp.file ("t10.wav");
    const auto xml = StateCodec::createStateXml (p.parameterState(), 0, shortFile.getFullPathName(), 10, {}, 2048);
    EXPECT_TRUE (p.restoreStateFromXml (*xml));
    EXPECT_EQ (p.getSlotCycleSize (0), 64);
    EXPECT_EQ (p.getSlotNumFrames (0), 2);
}

TEST (WavetableLoader, ReadsLeftChannelOnlyAndQuantisesFloats)
{
    TempFolder tmp;
    TesselAudioProcessor p;

    const auto silentLeft = tmp.file ("stereo.wav");
    ASSERT_TRUE (writeWav (silentLeft, { std::vector<float> (64, 0.0f), std::vector<float> (64, 0.8f) }));
    ASSERT_TRUE (p.loadWavetable (silentLeft, 32, 0));
    EXPECT_EQ (p.getSlotNumFrames (0), 2);
    for (const auto& frame : slotFrames (p, 0))
        for (const float s : frame)
            ASSERT_EQ (s, 0.0f);

    const auto floats = tmp.file ("float.wav");
    std::vector<float> samples (32, 0.0f);
    samples[0] = 1.5f;
    samples[1] = 0.5f;
    samples[2] = -2.0f;
    samples[3] = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE (writeWav (floats, { samples }, 32));
    ASSERT_TRUE (p.loadWavetable (floats, 16, 0));
    const auto frame = slotFrames (p, 0)[0];
    EXPECT_EQ (frame[0], 1.0f);
    EXPECT_EQ (frame[1], 16384.0f / 32767.0f);
    EXPECT_EQ (frame[2], -1.0f);
    EXPECT_EQ (frame[3], 0.0f);
}

TEST (WavetableLoader, FailedLoadsLeaveSlotAndVoicesAlone)
{
    TempFolder tmp;
    TesselAudioProcessor p;
    p.prepareToPlay (44100.0, 64);
    const auto good = tmp.file ("good.wav");
    ASSERT_TRUE (writeWav (good, { sineTable (256, 4) }));
    ASSERT_TRUE (p.loadWavetable (good, 256, 0));

    const auto garbage = tmp.file ("garbage.wav");
    garbage.replaceWithText ("RIFF this is not a wave file at all");
    const auto unknownType = tmp.file ("table.xyz");
    ASSERT_TRUE (writeWav (unknownType, { sineTable (256, 1) }));
    const auto tooShort = tmp.file ("short.wav");
    ASSERT_TRUE (writeWav (tooShort, { std::vector<float> (10, 0.1f) }));
    const auto missing = tmp.file ("missing.wav");

    render (p, 64); // honours the stop request of the good load
    startNote (p, 60);
    const auto before = slotFrames (p, 0);

    struct Case
    {
        juce::File file;
        int cycle;
    };
    for (const auto& c : { Case { garbage, 256 }, Case { unknownType, 256 }, Case { tooShort, 8 }, Case { missing, 256 },
                           Case { tmp.folder, 256 } })
    {
        SCOPED_TRACE (c.file.getFileName());
        EXPECT_FALSE (p.loadWavetable (c.file, c.cycle, 0));
        EXPECT_EQ (p.getSlotFileName (0), "good");
        EXPECT_EQ (p.getSlotCycleSize (0), 256);
        EXPECT_EQ (p.getSlotNumFrames (0), 4);
        EXPECT_EQ (slotFrames (p, 0), before);
        render (p, 64);
        EXPECT_TRUE (p.getVoiceEngine().getVoice (0).active);
    }
}

TEST (WavetableLoader, RefusesLengthsBeyondAThirtyTwoBitCount)
{
    // An RF64 file whose 64-bit data size claims 2^32 + 4096 one-byte samples: cut to a 32-bit count that
    // would read as 4096, and the file does hold 4096 bytes, so a truncating loader would take a wrapped table.
    TempFolder tmp;
    const auto file = tmp.file ("huge.wav");
    const juce::int64 claimed = (juce::int64 (1) << 32) + 4096;
    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    out.writeInt (-1);
    out.write ("WAVEds64", 8);
    out.writeInt (28);
    out.writeInt64 (claimed + 72); // riff size
    out.writeInt64 (claimed);      // data size
    out.writeInt64 (claimed);      // sample count
    out.writeInt (0);              // table length
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);   // PCM
    out.writeShort (1);   // mono
    out.writeInt (44100); // sample rate
    out.writeInt (44100); // bytes per second
    out.writeShort (1);   // block align
    out.writeShort (8);   // bits per sample
    out.write ("data", 4);
    out.writeInt (-1);
    for (int i = 0; i < 4096; ++i)
        out.writeByte (static_cast<char> (128 + (i % 64)));
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));

    TesselAudioProcessor p;
    ASSERT_TRUE (loadTable (p, tmp, 0, sineTable (64, 2), 64));
    EXPECT_FALSE (p.loadWavetable (file, 2048, 0));
    EXPECT_EQ (p.getSlotNumFrames (0), 2);
    EXPECT_EQ (p.getSlotCycleSize (0), 64);
}

TEST (WavetableLoader, SuccessfulLoadStopsEveryVoiceAndReloadRecuts)
{
    TempFolder tmp;
    TesselAudioProcessor p;
    p.prepareToPlay (44100.0, 64);
    const auto file = tmp.file ("table.wav");
    ASSERT_TRUE (writeWav (file, { sineTable (512, 8) }));
    ASSERT_TRUE (p.loadWavetable (file, 512, 0));
    render (p, 64);

    for (int note = 60; note < 65; ++note)
        noteOnNow (p, note, 100);
    render (p, 64);
    EXPECT_EQ (countActive (p), 5);

    // Loading into the other slot stops the voices too; the block after the load is silent.
    ASSERT_TRUE (p.loadWavetable (file, 1024, 1));
    EXPECT_EQ (p.getSlotNumFrames (1), 4);
    setParam (p, "reverbWet", 0.0f);
    render (p, 64);
    EXPECT_EQ (countActive (p), 0);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).ampEnvA.stage, EnvelopeStage::Idle);

    ASSERT_TRUE (p.loadWavetable (file, 256, 1));
    EXPECT_EQ (p.getSlotNumFrames (1), 16);
    EXPECT_EQ (p.getSlotCycleSize (1), 256);
}

TEST (ReadSample, WrapsAndClampsIndexes)
{
    WavetableTable table;
    table.samples = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
    table.numFrames = 3;
    table.cycleSize = 4;

    struct Case
    {
        float fi;
        double p;
        bool interpolate;
        float expected;
    };
    const Case cases[] = {
        { 0.0f, 0.0, false, 0.0f },    { 0.0f, 0.99, false, 0.75f }, // truncated to the last sample of the cycle
        { 0.0f, 0.875, true, 0.375f },                               // between sample 3 and sample 0 of the same frame
        { 0.5f, 0.25, false, 0.625f },                               // crossfade between frames 0 and 1
        { 2.0f, 0.5, true, -1.0f },                                  // last frame pairs with itself
        { 7.0f, 0.5, false, -1.0f },                                 // frame index clamped to the last frame
        { -0.5f, 0.5, false, 0.25f },                                // truncates toward zero: frames 0 and 1 with t = -0.5
        { 1.0f, 0.625, true, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (readSample (table, c.fi, c.p, c.interpolate), c.expected) << c.fi << " " << c.p;

    const WavetableTable empty;
    EXPECT_EQ (readSample (empty, 0.5f, 0.5, true), 0.0f);
}

namespace
{
/** RIFF/WAVE bytes from chunks given as (tag, declared size, body); the body may be shorter than declared. */
struct Chunk
{
    const char* tag;
    juce::uint32 declared;
    juce::MemoryBlock body;
};

juce::MemoryBlock container (const char* form, const char* type, const std::vector<Chunk>& chunks, bool bigEndian)
{
    juce::MemoryOutputStream body;
    const auto writeSize = [bigEndian] (juce::MemoryOutputStream& out, juce::uint32 v)
    {
        if (bigEndian)
            out.writeIntBigEndian (static_cast<int> (v));
        else
            out.writeInt (static_cast<int> (v));
    };
    body.write (type, 4);
    for (const auto& c : chunks)
    {
        body.write (c.tag, 4);
        writeSize (body, c.declared);
        body.write (c.body.getData(), c.body.getSize());
        if (c.body.getSize() % 2 == 1 && c.body.getSize() == c.declared)
            body.writeByte (0);
    }

    juce::MemoryOutputStream out; // the container's own size is honest: the lies are in the chunks
    out.write (form, 4);
    writeSize (out, static_cast<juce::uint32> (body.getDataSize()));
    out.write (body.getData(), body.getDataSize());
    return out.getMemoryBlock();
}

/** A WAV "fmt " body: PCM at 44.1 kHz. */
juce::MemoryBlock pcmFormat (int channels, int bits)
{
    const int frameBytes = channels * bits / 8;
    juce::MemoryOutputStream out;
    out.writeShort (1);
    out.writeShort (static_cast<short> (channels));
    out.writeInt (44100);
    out.writeInt (44100 * frameBytes);
    out.writeShort (static_cast<short> (frameBytes));
    out.writeShort (static_cast<short> (bits));
    return out.getMemoryBlock();
}

juce::MemoryBlock pcm16MonoFormat()
{
    return pcmFormat (1, 16);
}

/** numSamples of a 16-bit ramp. */
juce::MemoryBlock pcm16Samples (int numSamples)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < numSamples; ++i)
        out.writeShort (static_cast<short> ((i % 200) * 100 - 10000));
    return out.getMemoryBlock();
}

/** An AIFF "COMM" body: numFrames at 44.1 kHz (80-bit extended rate), mono 16-bit unless told otherwise. */
juce::MemoryBlock aiffCommon (juce::uint32 numFrames, int channels = 1, int bits = 16)
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian (static_cast<short> (channels));
    out.writeIntBigEndian (static_cast<int> (numFrames));
    out.writeShortBigEndian (static_cast<short> (bits));
    const unsigned char rate[10] = { 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate, sizeof rate);
    return out.getMemoryBlock();
}

juce::MemoryBlock aiffSound (int numSamples)
{
    juce::MemoryOutputStream out;
    out.writeInt (0); // offset
    out.writeInt (0); // block size
    for (int i = 0; i < numSamples; ++i)
        out.writeShortBigEndian (static_cast<short> ((i % 200) * 100 - 10000));
    return out.getMemoryBlock();
}

/** A MARK body of numMarkers markers, each with a one-letter name (8 bytes each). */
juce::MemoryBlock aiffMarkers (int numMarkers)
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian (static_cast<short> (numMarkers));
    for (int i = 0; i < numMarkers; ++i)
    {
        out.writeShortBigEndian (static_cast<short> (i + 1));
        out.writeIntBigEndian (i * 100);
        out.writeByte (1);
        out.writeByte ('m');
    }
    return out.getMemoryBlock();
}

/** A chunk body of bodyBytes that starts with a 16-bit big-endian count. */
juce::MemoryBlock countedList (int count, size_t bodyBytes)
{
    juce::MemoryBlock m (bodyBytes, true);
    m[0] = static_cast<char> ((count >> 8) & 0xff);
    m[1] = static_cast<char> (count & 0xff);
    return m;
}

juce::MemoryBlock filled (size_t n, char c)
{
    juce::MemoryBlock m (n);
    m.fillWith (static_cast<juce::uint8> (c));
    return m;
}

/** A file's bytes, and whether a slot loads them. */
struct LoadCase
{
    const char* name;
    const char* extension;
    juce::MemoryBlock bytes;
    bool loads;
};

/** Loads a two-frame table of 64-sample cycles into slot 0 of p, then the case's bytes from a file with a cycle size
    of 256; returns whether that second load succeeded. */
bool loadOverTable (TesselAudioProcessor& p, TempFolder& tmp, const LoadCase& c)
{
    EXPECT_TRUE (loadTable (p, tmp, 0, sineTable (64, 2), 64));
    const auto file = tmp.file (juce::String (c.name).replace (" ", "_") + "." + c.extension);
    EXPECT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
    return p.loadWavetable (file, 256, 0);
}
} // namespace

TEST (WavetableLoader, HeadersClaimingMoreThanTheFileHoldsAreRefusedBeforeReading)
{
    const auto fmt = pcm16MonoFormat();
    const LoadCase cases[] = {
        { "plain WAV", "wav", container ("RIFF", "WAVE", { { "fmt ", 16, fmt }, { "data", 8192, pcm16Samples (4096) } }, false),
          true },
        { "WAV with a small bext chunk", "wav",
          container ("RIFF", "WAVE",
                     { { "fmt ", 16, fmt }, { "bext", 602, filled (602, 0) }, { "data", 8192, pcm16Samples (4096) } }, false),
          true },
        { "data claiming 2^31 samples in 200 bytes", "wav",
          container ("RIFF", "WAVE", { { "fmt ", 16, fmt }, { "data", 0xFFFFFFFCu, pcm16Samples (80) } }, false), false },
        { "truncated data", "wav",
          container ("RIFF", "WAVE", { { "fmt ", 16, fmt }, { "data", 8192, pcm16Samples (2048) } }, false), false },
        { "bext claiming 1 GB", "wav",
          container ("RIFF", "WAVE", { { "fmt ", 16, fmt }, { "bext", 0x40000000u, filled (1600, 'x') } }, false), false },
        { "unknown chunk running past the end", "wav",
          container ("RIFF", "WAVE",
                     { { "fmt ", 16, fmt }, { "data", 8192, pcm16Samples (4096) }, { "junk", 0x7FFFFFF0u, filled (40, 'y') } },
                     false),
          true },
        { "LIST past the end", "wav",
          container ("RIFF", "WAVE",
                     { { "fmt ", 16, fmt }, { "data", 8192, pcm16Samples (4096) }, { "LIST", 0x7FFFFFF0u, filled (40, 'y') } },
                     false),
          false },
        { "plain AIFF", "aiff",
          container ("FORM", "AIFF", { { "COMM", 18, aiffCommon (4096) }, { "SSND", 8200, aiffSound (4096) } }, true), true },
        { "AIFF INST chunk claiming 1 GB", "aiff",
          container ("FORM", "AIFF", { { "COMM", 18, aiffCommon (4096) }, { "INST", 0x40000000u, filled (64, 'z') } }, true),
          false },
        { "AIFF unknown chunk running past the end", "aiff",
          container (
              "FORM", "AIFF",
              { { "COMM", 18, aiffCommon (4096) }, { "SSND", 8200, aiffSound (4096) }, { "junk", 0x40000000u, filled (8, 'j') } },
              true),
          true },
        { "AIFF with a marker", "aiff",
          container ("FORM", "AIFF",
                     { { "COMM", 18, aiffCommon (4096) }, { "MARK", 10, aiffMarkers (1) }, { "SSND", 8200, aiffSound (4096) } },
                     true),
          true },
        { "AIFF comments counting 50000 in 18 bytes", "aiff",
          container (
              "FORM", "AIFF",
              { { "COMM", 18, aiffCommon (4096) }, { "COMT", 18, countedList (50000, 18) }, { "SSND", 8200, aiffSound (4096) } },
              true),
          false },
        { "AIFF markers counting 9 in 66 bytes", "aiff",
          container (
              "FORM", "AIFF",
              { { "COMM", 18, aiffCommon (4096) }, { "MARK", 66, countedList (9, 66) }, { "SSND", 8200, aiffSound (4096) } },
              true),
          false },
        { "WAV with 2 MiB of text", "wav",
          container ("RIFF", "WAVE",
                     { { "fmt ", 16, fmt }, { "data", 8192, pcm16Samples (4096) }, { "LIST", 2u << 20, filled (2u << 20, 'l') } },
                     false),
          false },
        { "AIFF claiming 2^31 frames", "aif",
          container ("FORM", "AIFF", { { "COMM", 18, aiffCommon (0x7FFFFFF0u) }, { "SSND", 0xFFFFFFF0u, aiffSound (4096) } },
                     true),
          false },
    };

    TempFolder tmp;
    for (const auto& c : cases)
    {
        TesselAudioProcessor p;
        EXPECT_EQ (loadOverTable (p, tmp, c), c.loads) << c.name;
        EXPECT_EQ (p.getSlotNumFrames (0), c.loads ? 16 : 2) << c.name;
        EXPECT_EQ (p.getSlotCycleSize (0), c.loads ? 256 : 64) << c.name;
    }
}

TEST (WavetableLoader, SampleLayoutsTheReadersCannotStepThroughAreRefused)
{
    // A frame larger than the readers' copy buffer (a few kilobytes) makes them loop for ever on a single
    // sample; bit depths they do not know would read as silence.
    const LoadCase cases[] = {
        { "WAV 2 channels 24 bits", "wav",
          container ("RIFF", "WAVE", { { "fmt ", 16, pcmFormat (2, 24) }, { "data", 4096 * 6, filled (4096 * 6, 1) } }, false),
          true },
        { "WAV 2000 channels of 32 bits", "wav",
          container ("RIFF", "WAVE", { { "fmt ", 16, pcmFormat (2000, 32) }, { "data", 8000, filled (8000, 1) } }, false),
          false },
        { "WAV 12 bits", "wav",
          container ("RIFF", "WAVE", { { "fmt ", 16, pcmFormat (1, 12) }, { "data", 8192, pcm16Samples (4096) } }, false),
          false },
        { "AIFF 2 channels 16 bits", "aiff",
          container ("FORM", "AIFF", { { "COMM", 18, aiffCommon (4096, 2) }, { "SSND", 8 + 4096 * 4, aiffSound (4096 * 2) } },
                     true),
          true },
        { "AIFF one frame of 64000 bits", "aiff",
          container ("FORM", "AIFF", { { "COMM", 18, aiffCommon (1, 1, 64000) }, { "SSND", 8 + 8000, filled (8 + 8000, 2) } },
                     true),
          false },
    };

    TempFolder tmp;
    for (const auto& c : cases)
    {
        TesselAudioProcessor p;
        EXPECT_EQ (loadOverTable (p, tmp, c), c.loads) << c.name;
        EXPECT_EQ (p.getSlotNumFrames (0), c.loads ? 16 : 2) << c.name;
    }

    // The fuzzing finds: an AIFF whose frames are too large for the reader's buffer, and one whose comment chunk
    // counts 49920 comments in 18 bytes (the reader spent seconds and a gigabyte on them).
    TesselAudioProcessor p;
    ASSERT_TRUE (loadTable (p, tmp, 0, sineTable (64, 2), 64));
    for (const auto* name : { "aiff-frame-beyond-buffer.aiff", "aiff-comments-beyond-chunk.aiff" })
    {
        const auto finding = juce::File (VORZEL_SOURCE_DIR).getChildFile ("tests/data").getChildFile (name);
        ASSERT_TRUE (finding.existsAsFile()) << name;
        EXPECT_FALSE (p.loadWavetable (finding, 64, 0)) << name;
        EXPECT_EQ (p.getSlotNumFrames (0), 2) << name;
    }
}

TEST (WavetableLoader, CompressedFileClaimingAnOversizedTableIsRefused)
{
    // A real FLAC file whose stream header is patched to claim 2^25 samples: more than a table may hold.
    TempFolder tmp;
    const auto file = tmp.file ("claims.flac");
    {
        juce::AudioBuffer<float> buffer (1, 4096);
        for (int i = 0; i < 4096; ++i)
            buffer.setSample (0, i, 0.5f * std::sin (static_cast<float> (i) * 0.1f));
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, 4096));
    }

    TesselAudioProcessor p;
    ASSERT_TRUE (p.loadWavetable (file, 256, 0)) << "the honest file loads";
    ASSERT_EQ (p.getSlotNumFrames (0), 16);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* b = static_cast<unsigned char*> (bytes.getData());
    ASSERT_EQ (std::memcmp (b, "fLaC", 4), 0);
    const juce::uint64 claimed = juce::uint64 (1) << 25; // the low 36 bits of bytes 18..25 hold the sample count
    juce::uint64 word = juce::ByteOrder::bigEndianInt64 (b + 18);
    word = (word & ~((juce::uint64 (1) << 36) - 1)) | claimed;
    for (int i = 0; i < 8; ++i)
        b[18 + i] = static_cast<unsigned char> (word >> (56 - 8 * i));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    EXPECT_FALSE (p.loadWavetable (file, 256, 0));
    EXPECT_EQ (p.getSlotNumFrames (0), 16);

    // A fuzzing find: 42 bytes of FLAC claiming 15,407,895 samples, under the table ceiling but far beyond what any
    // FLAC stream of 42 bytes can carry. It loaded as 60 MB of silence.
    const auto finding = juce::File (VORZEL_SOURCE_DIR).getChildFile ("tests/data/flac-claiming-15m-samples.flac");
    ASSERT_EQ (finding.getSize(), 42);
    EXPECT_FALSE (p.loadWavetable (finding, 2048, 0));
    EXPECT_EQ (p.getSlotNumFrames (0), 16);
}

TEST (WavetableLoader, OnlyRegularFilesAreOpened)
{
    TempFolder tmp;
    TesselAudioProcessor p;
    ASSERT_TRUE (loadTable (p, tmp, 0, sineTable (64, 2), 64));

    // Opening a FIFO for reading waits for a writer that never comes.
    const auto fifo = tmp.file ("pipe.wav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (fifo.existsAsFile()) << "the framework takes a FIFO for a file";
    EXPECT_FALSE (p.loadWavetable (fifo, 64, 0));
    EXPECT_FALSE (p.loadWavetable (juce::File ("/dev/zero"), 64, 0));

    // A preset naming it keeps the old table.
    auto xml = StateCodec::createStateXml (p.parameterState(), 0, fifo.getFullPathName(), 64, {}, 2048);
    EXPECT_TRUE (p.restoreStateFromXml (*xml));
    EXPECT_EQ (p.getSlotNumFrames (0), 2);

    const auto presetFifo = tmp.file ("pipe.vorsl");
    ASSERT_EQ (mkfifo (presetFifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (p.loadPresetFile (presetFifo));
}

TEST (WavetableLoader, MpegFilesAreNotDecoded)
{
    // Crafted MPEG frames whose intensity-stereo bands run past the decoder's 576 lines: the framework's own
    // MP3 decoder writes beyond its buffers on them, so no MP3 decoder is built in and the file is refused.
    const auto finding = juce::File (VORZEL_SOURCE_DIR).getChildFile ("tests/data/mp3-overrun.mp3");
    ASSERT_TRUE (finding.existsAsFile());

    TempFolder tmp;
    TesselAudioProcessor p;
    ASSERT_TRUE (loadTable (p, tmp, 1, sineTable (64, 2), 64));
    EXPECT_FALSE (p.loadWavetable (finding, 64, 1));
    EXPECT_EQ (p.getSlotNumFrames (1), 2);
    EXPECT_EQ (p.getSlotCycleSize (1), 64);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    EXPECT_EQ (formats.findFormatForFileExtension ("mp3"), nullptr);
}

TEST (WavetableLoader, MetadataChunksAreSkippedNotParsed)
{
    // Readers get the file with its metadata chunks renamed to a tag they skip: the samples are all a table needs,
    // and the framework's metadata parsers read past their buffers on crafted chunks (an AIFF 'cate' chunk whose
    // category tags run to its last byte was found by fuzzing).
    const auto fmt = pcm16MonoFormat();
    auto wav = container ("RIFF", "WAVE",
                          { { "fmt ", 16, fmt },
                            { "LIST", 12, filled (12, 'i') },
                            { "smpl", 36, filled (36, 0) },
                            { "data", 8192, pcm16Samples (4096) },
                            { "cue ", 0, {} } },
                          false);
    auto aiff = container (
        "FORM", "AIFF", { { "COMM", 18, aiffCommon (4096) }, { "cate", 6, filled (6, 'A') }, { "SSND", 8200, aiffSound (4096) } },
        true);
    const auto tagsOf = [] (const juce::MemoryBlock& m)
    {
        juce::StringArray tags;
        const auto* b = static_cast<const char*> (m.getData());
        const bool big = std::memcmp (b, "FORM", 4) == 0;
        for (size_t at = 12; at + 8 <= m.getSize();)
        {
            tags.add (juce::String (b + at, 4));
            const auto* p = reinterpret_cast<const unsigned char*> (b + at + 4);
            const size_t length = big ? juce::ByteOrder::bigEndianInt (p) : juce::ByteOrder::littleEndianInt (p);
            at += 8 + length + (length & 1);
        }
        return tags.joinIntoString (",");
    };
    hideMetadataChunks (wav.getData(), wav.getSize());
    hideMetadataChunks (aiff.getData(), aiff.getSize());
    EXPECT_EQ (tagsOf (wav), "fmt ,vzMD,vzMD,data,cue "); // an empty chunk stays: the WAV reader stops at an unknown one
    EXPECT_EQ (tagsOf (aiff), "COMM,vzMD,SSND");

    juce::MemoryBlock text ("RIFF0000WAVEsmpl", 16);
    const auto before = text;
    hideMetadataChunks (text.getData(), text.getSize()); // a chunk running past the end is left alone
    EXPECT_EQ (text, before);

    // With and without metadata, a WAV loads the same samples.
    TempFolder tmp;
    const auto plain = tmp.file ("plain.wav");
    const auto tagged = tmp.file ("tagged.wav");
    const auto plainBytes = container ("RIFF", "WAVE", { { "fmt ", 16, fmt }, { "data", 8192, pcm16Samples (4096) } }, false);
    const auto taggedBytes = container (
        "RIFF", "WAVE", { { "fmt ", 16, fmt }, { "LIST", 12, filled (12, 'i') }, { "data", 8192, pcm16Samples (4096) } }, false);
    ASSERT_TRUE (plain.replaceWithData (plainBytes.getData(), plainBytes.getSize()));
    ASSERT_TRUE (tagged.replaceWithData (taggedBytes.getData(), taggedBytes.getSize()));
    TesselAudioProcessor a, b;
    ASSERT_TRUE (a.loadWavetable (plain, 256, 0));
    ASSERT_TRUE (b.loadWavetable (tagged, 256, 0));
    EXPECT_EQ (slotFrames (a, 0), slotFrames (b, 0));

    // The fuzzing find is a readable AIFF apart from its category chunk: it loads, and the chunk is never parsed
    // (the sanitizer build would report the overread).
    const auto finding = juce::File (VORZEL_SOURCE_DIR).getChildFile ("tests/data/aiff-category-overread.aiff");
    ASSERT_TRUE (finding.existsAsFile());
    TesselAudioProcessor c;
    EXPECT_TRUE (c.loadWavetable (finding, 64, 0));
    EXPECT_GE (c.getSlotNumFrames (0), 1);
}
