#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include "engine/wavetable/WavetableBank.h"

#include <gtest/gtest.h>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
WavetableTable tableOf (int numFrames, int cycleSize, float value)
{
    WavetableTable t;
    t.numFrames = numFrames;
    t.cycleSize = cycleSize;
    t.samples.assign (static_cast<size_t> (numFrames * cycleSize), value);
    return t;
}

/** Publishes into the bank's slot as the latest load. */
bool publishNow (WavetableBank& bank, int slot, WavetableTable table)
{
    return bank.publish (slot, bank.requestLoad (slot), std::move (table), juce::File ("/tables/t.wav"));
}
} // namespace

// A table replaced while the audio thread is inside a block stays alive until the block is over; one replaced
// between blocks goes at once. The audio thread itself never frees anything.
TEST (WavetableHandover, AReplacedTableLivesUntilTheBlockReadingItEnds)
{
    WavetableBank bank;
    ASSERT_TRUE (publishNow (bank, 0, tableOf (2, 16, 0.25f)));
    std::weak_ptr<const WavetableTable> first = bank.table (0);

    {
        const WavetableBank::AudioBlock block (bank);
        ASSERT_EQ (block.table (0), first.lock().get());
        EXPECT_EQ (block.table (1), nullptr);

        ASSERT_TRUE (publishNow (bank, 0, tableOf (3, 16, 0.5f)));
        bank.releaseRetired();
        EXPECT_FALSE (first.expired()) << "the block still reads it";
        EXPECT_EQ (bank.retiredCount(), 1u);
        EXPECT_EQ (block.table (0)->samples[0], 0.25f) << "the block keeps the table it started with";
    }

    {
        const WavetableBank::AudioBlock next (bank);
        EXPECT_EQ (next.table (0)->numFrames, 3) << "the next block reads the new table";
    }
    bank.releaseRetired();
    EXPECT_TRUE (first.expired());
    EXPECT_EQ (bank.retiredCount(), 0u);

    // Between blocks nothing can be reading the old table: publishing frees it right away.
    std::weak_ptr<const WavetableTable> second = bank.table (0);
    ASSERT_TRUE (publishNow (bank, 0, tableOf (1, 16, 1.0f)));
    EXPECT_TRUE (second.expired());
    EXPECT_EQ (bank.retiredCount(), 0u);
}

TEST (WavetableHandover, ALaterRequestSupersedesALoadStillDecoding)
{
    WavetableBank bank;
    const auto early = bank.requestLoad (1);
    const auto late = bank.requestLoad (1);
    EXPECT_TRUE (bank.publish (1, late, tableOf (4, 16, 0.5f), juce::File ("/tables/late.wav")));
    EXPECT_FALSE (bank.publish (1, early, tableOf (2, 16, 0.25f), juce::File ("/tables/early.wav")));
    ASSERT_NE (bank.table (1), nullptr);
    EXPECT_EQ (bank.table (1)->fileName, "late");
    EXPECT_EQ (bank.table (1)->filePath, juce::File ("/tables/late.wav").getFullPathName());
    EXPECT_EQ (bank.table (0), nullptr) << "the other slot is untouched";
}

// Frames are stored one after another in a single allocation, and the accessors give them back as they were cut.
TEST (WavetableHandover, FramesAreContiguousAndReadBackUnchanged)
{
    TempFolder temp;
    TesselAudioProcessor p;
    const auto samples = makeSamples (4 * 64 + 10, [] (int i) { return static_cast<float> (i % 64) / 64.0f - 0.5f; });
    ASSERT_TRUE (loadTable (p, temp, 0, samples, 64));

    const auto table = p.getSlotTable (0);
    ASSERT_NE (table, nullptr);
    ASSERT_EQ (table->numFrames, 4);
    EXPECT_EQ (table->samples.size(), 4u * 64u) << "the samples after the last whole frame are dropped";
    EXPECT_EQ (table->frame (3), table->samples.data() + 3 * 64);

    const auto frames = slotFrames (p, 0);
    ASSERT_EQ (frames.size(), 4u);
    for (size_t f = 0; f < frames.size(); ++f)
        for (size_t j = 0; j < 64; ++j)
            ASSERT_EQ (frames[f][j], quantiseSample (samples[f * 64 + j])) << f << " " << j;
}

// LOAD decodes away from the message thread: the call returns at once, the label says so until the result lands.
TEST (WavetableHandover, BackgroundLoadsReportOnTheMessageThreadAndTheLastOneWins)
{
    TempFolder temp;
    TesselAudioProcessor p;
    const auto first = temp.file ("first.wav");
    const auto second = temp.file ("second.wav");
    ASSERT_TRUE (writeWav (first, { sineTable (256, 8) }));
    ASSERT_TRUE (writeWav (second, { sineTable (128, 3) }));

    std::vector<std::pair<int, bool>> reports;
    p.loadWavetableInBackground (first, 256, 0, [&reports] (bool ok) { reports.push_back ({ 1, ok }); });
    p.loadWavetableInBackground (second, 128, 0, [&reports] (bool ok) { reports.push_back ({ 2, ok }); });
    p.loadWavetableInBackground (temp.file ("missing.wav"), 128, 1, [&reports] (bool ok) { reports.push_back ({ 3, ok }); });
    EXPECT_TRUE (reports.empty()) << "nothing reports before the message thread runs";
    finishBackgroundLoads (p);

    ASSERT_EQ (reports.size(), 3u);
    EXPECT_EQ (reports[1], std::make_pair (2, true));
    EXPECT_EQ (reports[2], std::make_pair (3, false));
    EXPECT_EQ (p.getSlotFileName (0), "second");
    EXPECT_EQ (p.getSlotNumFrames (0), 3);
    EXPECT_FALSE (p.isSlotLoaded (1));
}

TEST (WavetableHandover, TheEditorSaysLoadingUntilTheTableLands)
{
    TempFolder temp;
    TesselAudioProcessor processor;
    TesselAudioProcessorEditor editor (processor, freshZoomSettings());
    const auto file = temp.file ("slow.wav");
    ASSERT_TRUE (writeWav (file, { sineTable (2048, 64) }));

    editor.getStrip (1).loadWavetable (file);
    EXPECT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "Loading...");
    finishBackgroundLoads (processor);
    EXPECT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "slow");
    EXPECT_EQ (processor.getSlotNumFrames (1), 64);

    // A preset says so in its name field, and the sound changes only once it has been read.
    const auto preset = temp.file ("later.vorsl");
    ASSERT_TRUE (processor.savePresetFile (preset));
    editor.loadPreset (preset);
    EXPECT_EQ (presetNameLabel (editor).getText(), "Loading...");
    finishBackgroundLoads (processor);
    EXPECT_EQ (presetNameLabel (editor).getText(), "later");
}

// A background load still decoding when the processor goes is finished first; its report then finds no processor.
TEST (WavetableHandover, AProcessorGoingAwayWithALoadInFlightIsSafe)
{
    TempFolder temp;
    const auto file = temp.file ("big.wav");
    ASSERT_TRUE (writeWav (file, { sineTable (2048, 128) }));
    bool reported = false;
    bool result = false;
    {
        TesselAudioProcessor p;
        p.loadWavetableInBackground (file, 2048, 0,
                                     [&] (bool ok)
                                     {
                                         reported = true;
                                         result = ok;
                                     });
    }
    runPendingMessages();
    EXPECT_TRUE (reported);
    EXPECT_TRUE (result) << "the table was decoded and published before the processor went";
}
