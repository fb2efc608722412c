// The cycle-size tag of wavetable files ('clm ' chunk), as a dropped file is read for it.
#include "TestHelpers.h"

#include "engine/wavetable/WavetableCycleTag.h"
#include "tools/factory/WavetableWavFile.h"

#include <gtest/gtest.h>

using namespace vorzel::test;

namespace
{
/** A RIFF/WAVE file made of the given chunks (tag, body); sizes as declared unless `declared` overrides one. */
juce::MemoryBlock waveWith (const std::vector<std::pair<juce::String, juce::String>>& chunks, int declaredSizeOfLast = -1)
{
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        const auto& [tag, content] = chunks[i];
        body.write (tag.toRawUTF8(), 4);
        const int size = static_cast<int> (content.getNumBytesAsUTF8());
        body.writeInt (i + 1 == chunks.size() && declaredSizeOfLast >= 0 ? declaredSizeOfLast : size);
        body.write (content.toRawUTF8(), static_cast<size_t> (size));
        if (size % 2 != 0)
            body.writeByte (0);
    }
    juce::MemoryOutputStream riff;
    riff.write ("RIFF", 4);
    riff.writeInt (static_cast<int> (body.getDataSize()));
    riff.write (body.getData(), body.getDataSize());
    return riff.getMemoryBlock();
}

std::optional<int> tagOf (const juce::MemoryBlock& bytes)
{
    return vorzel::cycletag::findCycleSize (bytes.getData(), bytes.getSize());
}

const juce::String format16 ("\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 16);
} // namespace

TEST (WavetableCycleTag, ReadsTheTagWhereverItStandsAmongTheChunks)
{
    struct Case
    {
        const char* text;
        std::optional<int> expected;
    };
    for (const auto& c :
         { Case { "<!>2048 10000000 wavetable (www.xferrecords.com)", 2048 }, Case { "<!>256", 256 }, Case { "<!>16 x", 16 },
           Case { "<!>999999", 999999 }, Case { "<!>15", std::nullopt }, Case { "<!>1000000", std::nullopt },
           Case { "<!> 2048", std::nullopt }, Case { "<!>20x48", std::nullopt }, Case { "2048", std::nullopt },
           Case { "<!>", std::nullopt }, Case { "", std::nullopt } })
    {
        EXPECT_EQ (tagOf (waveWith ({ { "fmt ", format16 }, { "clm ", c.text }, { "data", "abcd" } })), c.expected) << c.text;
        // After an odd-sized chunk (with its pad byte) and after the data: still found.
        EXPECT_EQ (tagOf (waveWith ({ { "fmt ", format16 }, { "LIST", "odd" }, { "data", "abcd" }, { "clm ", c.text } })),
                   c.expected)
            << c.text;
    }
}

TEST (WavetableCycleTag, NothingFromFilesWithoutATagOrWithBrokenChunks)
{
    EXPECT_EQ (tagOf (waveWith ({ { "fmt ", format16 }, { "data", "abcd" } })), std::nullopt);
    // A chunk claiming more bytes than the file has ends the search before the tag behind it.
    EXPECT_EQ (tagOf (waveWith ({ { "fmt ", format16 }, { "clm ", "<!>512" } }, 4000)), std::nullopt);
    EXPECT_EQ (tagOf (waveWith ({ { "junk", "1234" }, { "clm ", "<!>512" } }, 0x7fffffff)), std::nullopt);

    auto notWave = waveWith ({ { "clm ", "<!>512" } });
    std::memcpy (static_cast<char*> (notWave.getData()) + 8, "AIFF", 4);
    EXPECT_EQ (tagOf (notWave), std::nullopt);
    EXPECT_EQ (vorzel::cycletag::findCycleSize (nullptr, 0), std::nullopt);
    EXPECT_EQ (vorzel::cycletag::findCycleSize ("RIFF", 4), std::nullopt);
}

TEST (WavetableCycleTag, ReadsTheFilesTheFactoryWritesAndNoOtherKinds)
{
    TempFolder temp;
    for (const int cycle : { 16, 600, 2048, 4096 })
    {
        const auto file = temp.file ("table " + juce::String (cycle) + ".wav");
        ASSERT_TRUE (vorzel::factory::writeWavetableWav (file, sineTable (cycle, 2), cycle));
        EXPECT_EQ (vorzel::cycletag::readCycleSize (file), cycle);
    }
    // The same bytes under another extension, a plain WAV, a folder and a missing file name no size.
    const auto tagged = temp.file ("table 2048.wav");
    ASSERT_TRUE (tagged.copyFileTo (temp.file ("table.aiff")));
    EXPECT_EQ (vorzel::cycletag::readCycleSize (temp.file ("table.aiff")), std::nullopt);
    ASSERT_TRUE (writeWav (temp.file ("plain.wav"), { sineTable (2048, 1) }));
    EXPECT_EQ (vorzel::cycletag::readCycleSize (temp.file ("plain.wav")), std::nullopt);
    ASSERT_TRUE (temp.file ("folder.wav").createDirectory());
    EXPECT_EQ (vorzel::cycletag::readCycleSize (temp.file ("folder.wav")), std::nullopt);
    EXPECT_EQ (vorzel::cycletag::readCycleSize (temp.file ("missing.wav")), std::nullopt);
}
