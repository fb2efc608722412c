// The editor's wavetable and preset file actions, driven with real files instead of a dialog.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

using namespace vorzel::test;

namespace
{
// Runs the file actions without a dialog: a test hands the editor the file a dialog would have
// returned, then checks labels, fields and the processor. The editor holds on to the processor, so
// the processor must be declared first, which also makes it the last of the two to be destroyed.
struct FileActionFixture : ::testing::Test
{
    TesselAudioProcessor processor;
    TesselAudioProcessorEditor editor { processor, freshZoomSettings() };
    TempFolder temp;

    // Writes one sine cycle that spans the whole file, so the number of frames after a load
    // depends only on the cycle size asked for. The check is EXPECT rather than ASSERT because a
    // gtest ASSERT can't be used in a function that returns a value.
    juce::File writeSine (const juce::String& fileName, int numSamples)
    {
        const auto file = temp.file (fileName);
        EXPECT_TRUE (writeWav (file, { sineTable (numSamples, 1) }));
        return file;
    }

    juce::File writeText (const juce::String& fileName, const juce::String& text)
    {
        const auto file = temp.file (fileName);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }
};
} // namespace

// Loads the same 4096-sample file again for each field text, so only the text can account for a
// different result.
TEST_F (FileActionFixture, WavetableCycleFieldIsReadWhenTheFileArrives)
{
    const auto file = writeSine ("saw.wav", 4096);
    struct Case
    {
        const char* field;
        int expectedCycle;
    };
    // Below 16 (or empty) asks for 2048; anything else is asked for as typed and clamped by the loader.
    for (const auto& c : { Case { "8", 2048 }, Case { "", 2048 }, Case { "15", 2048 }, Case { "16", 16 }, Case { "1024", 1024 } })
    {
        // Passing false sets the text without a change message, so the load has to read the field
        // itself when the file arrives.
        editor.getCycleSizeEditor (0).setText (c.field, false);
        editor.wavetableChosen (0, file);
        // The load finishes in the background, so the slot and label may only be checked after
        // this wait.
        finishBackgroundLoads (processor);
        EXPECT_EQ (processor.getSlotCycleSize (0), c.expectedCycle) << "field '" << c.field << "'";
        // The frames divide the file evenly: an empty field gives 4096 / 2048 = 2 frames, and 1024
        // gives 4096 / 1024 = 4.
        EXPECT_EQ (processor.getSlotNumFrames (0), 4096 / c.expectedCycle) << "field '" << c.field << "'";
        // The field keeps the typed text even where another size was used; an empty field stays
        // empty although 2048 was loaded.
        EXPECT_EQ (editor.getCycleSizeEditor (0).getText(), c.field);
        EXPECT_EQ (editor.getFileNameLabel (0).getText(), "saw");
    }
    // Every load above went to slot 0, so slot 1 must still be in its initial state.
    EXPECT_FALSE (processor.isSlotLoaded (1));
    EXPECT_EQ (editor.getFileNameLabel (1).getText(), "No file loaded");
}

// 999999 is more than the 50000 samples in the file, so the cycle is cut to the file's length and
// the whole file becomes a single frame. The size used shows in the display's text, while the
// field keeps the request.
TEST_F (FileActionFixture, OversizedCycleGivesOneWholeFileFrameAndKeepsTheField)
{
    editor.getCycleSizeEditor (1).setText ("999999", false);
    editor.wavetableChosen (1, writeSine ("long.wav", 50000));
    finishBackgroundLoads (processor);
    EXPECT_EQ (processor.getSlotNumFrames (1), 1);
    EXPECT_EQ (processor.getSlotCycleSize (1), 50000);
    EXPECT_EQ (editor.getCycleSizeEditor (1).getText(), "999999");
    EXPECT_EQ (editor.getFileNameLabel (1).getText(), "long");
    EXPECT_EQ (editor.getWavetableDisplay (1).getSizeText(), "1 fr  50000 smp");
}

// An empty juce::File is what a cancelled file chooser returns. The second case is a path inside
// the temp folder that is never written. Waiting after each call gives a load started by mistake
// time to land before the checks.
TEST_F (FileActionFixture, CancelledOrMissingWavetableChangesNothing)
{
    editor.wavetableChosen (0, juce::File());
    finishBackgroundLoads (processor);
    editor.wavetableChosen (0, temp.file ("not-there.wav"));
    finishBackgroundLoads (processor);
    EXPECT_FALSE (processor.isSlotLoaded (0));
    EXPECT_EQ (editor.getFileNameLabel (0).getText(), "No file loaded");
}

// After a failed load the strip's label and the slot disagree on purpose: the label reports the
// failure, while the slot, its file name and the drawing stay with the last good table.
TEST_F (FileActionFixture, FailedWavetableLoadSaysSoAndKeepsThePreviousTable)
{
    editor.getCycleSizeEditor (1).setText ("256", false);
    editor.wavetableChosen (1, writeSine ("good.wav", 1024));
    finishBackgroundLoads (processor);
    // Stops the test if the first load failed, because the later checks need a previous table to
    // compare with.
    ASSERT_EQ (editor.getFileNameLabel (1).getText(), "good");
    // Taken once the good table is showing, as the reference picture for both failed loads.
    const auto before = renderComponent (editor.getWavetableDisplay (1));

    struct Case
    {
        const char* fileName;
        juce::String content;
    };
    for (const auto& c :
         { Case { "broken.wav", "RIFF\x10\0\0\0WAVEjunk" }, Case { "noise.wav", juce::String::repeatedString ("x", 5000) } })
    {
        editor.wavetableChosen (1, writeText (c.fileName, c.content));
        finishBackgroundLoads (processor);
        EXPECT_EQ (editor.getFileNameLabel (1).getText(), "Load failed!") << c.fileName;
        EXPECT_EQ (processor.getSlotFileName (1), "good");
        // Still the good table: 1024 samples at a cycle of 256 make 4 frames.
        EXPECT_EQ (editor.getWavetableDisplay (1).getSizeText(), "4 fr  256 smp");

        // The display still draws the previous table exactly as before.
        const auto after = renderComponent (editor.getWavetableDisplay (1));
        // Counts pixels instead of stopping at the first difference, so a failure also tells how
        // much of the picture changed.
        int differing = 0;
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
                differing += after.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << c.fileName;
    }

    // A later good load shows its name again.
    editor.wavetableChosen (1, writeSine ("better.wav", 512));
    finishBackgroundLoads (processor);
    EXPECT_EQ (editor.getFileNameLabel (1).getText(), "better");
}

// Covers a foreign extension, which is replaced, a missing one, which is added, and the right one
// in either case, which is kept as typed. The label shows the written name without its extension.
TEST_F (FileActionFixture, SavingAddsTheExtensionUnlessItIsAlreadyThere)
{
    struct Case
    {
        const char* typed;
        const char* written;
        const char* shown;
    };
    for (const auto& c : { Case { "bass.txt", "bass.vorsl", "bass" }, Case { "Lead.VORSL", "Lead.VORSL", "Lead" },
                           Case { "pad", "pad.vorsl", "pad" }, Case { "keys.vorsl", "keys.vorsl", "keys" } })
    {
        editor.savePresetChosen (temp.file (c.typed));
        const auto written = temp.file (c.written);
        EXPECT_TRUE (written.existsAsFile()) << c.written;
        EXPECT_EQ (editor.getPresetNameLabel().getText(), c.shown);

        // Parsing gives a null pointer when the file isn't well-formed XML, so the ASSERT must
        // come before the tag name is read.
        const auto xml = juce::XmlDocument::parse (written);
        ASSERT_NE (xml, nullptr) << c.written;
        EXPECT_EQ (xml->getTagName(), "VorzelState");
    }
    // The extension is replaced before writing, so nothing may exist under the typed name either.
    EXPECT_FALSE (temp.file ("bass.txt").exists());
    EXPECT_FALSE (temp.file ("Lead.VORSL.vorsl").exists());
}

TEST_F (FileActionFixture, SaveIntoAnImpossibleFolderSaysSaveFailed)
{
    // The "folder" is a plain file, so nothing can be created inside it, whatever the user's rights.
    const auto blocker = writeText ("blocker", "not a folder");
    // getChildFile only builds a path and succeeds even below a plain file, so the failure first
    // appears when the save tries to write.
    editor.savePresetChosen (blocker.getChildFile ("song.vorsl"));
    EXPECT_EQ (editor.getPresetNameLabel().getText(), "Save failed!");

    editor.savePresetChosen (juce::File()); // cancelled: the label keeps its text
    EXPECT_EQ (editor.getPresetNameLabel().getText(), "Save failed!");
}

// One slot is loaded and one is left empty, so a failed preset that cleared, filled or relabelled
// either strip would be noticed.
TEST_F (FileActionFixture, UnusablePresetSaysLoadFailedAndTouchesNothingElse)
{
    editor.getCycleSizeEditor (0).setText ("512", false);
    editor.wavetableChosen (0, writeSine ("wave.wav", 2048));
    finishBackgroundLoads (processor);
    setParam (processor, "gain", 0.25f);
    // Reads the value back after setting it, so the later comparison is with what the parameter
    // really holds.
    const float gain = rawValue (processor, "gain");

    // Three ways to be unusable: well-formed XML with the wrong root tag, text that isn't XML, and
    // an empty file.
    for (const auto& content : { juce::String ("<OtherSynth gain=\"1\"/>"), juce::String ("this is not xml <"), juce::String() })
    {
        editor.loadPresetChosen (writeText ("bad.vorsl", content));
        finishBackgroundLoads (processor);
        EXPECT_EQ (editor.getPresetNameLabel().getText(), "Load failed!") << content;
        EXPECT_EQ (editor.getFileNameLabel (0).getText(), "wave");
        EXPECT_EQ (editor.getFileNameLabel (1).getText(), "No file loaded");
        EXPECT_EQ (editor.getCycleSizeEditor (0).getText(), "512");
        // This field was never edited, so 2048 is the text it started with.
        EXPECT_EQ (editor.getCycleSizeEditor (1).getText(), "2048");
        EXPECT_FLOAT_EQ (rawValue (processor, "gain"), gain);
    }
}

TEST_F (FileActionFixture, LoadedPresetShowsWhatTheSlotsHoldAfterwards)
{
    // A preset that names only a wavetable for oscillator A.
    const auto tableA = writeSine ("alpha.wav", 4096);
    const auto preset = temp.file ("onlyA.vorsl");
    {
        // A separate processor writes the preset, so the one under test still has both slots empty
        // when it loads the file.
        TesselAudioProcessor source;
        ASSERT_TRUE (source.loadWavetable (tableA, 1024, 0));
        ASSERT_TRUE (source.savePresetFile (preset));
    }

    // Slot B never loaded: its label says so and its field keeps what was typed.
    editor.getCycleSizeEditor (1).setText ("777", false);
    editor.loadPresetChosen (preset);
    finishBackgroundLoads (processor);
    EXPECT_EQ (editor.getPresetNameLabel().getText(), "onlyA");
    EXPECT_EQ (editor.getFileNameLabel (0).getText(), "alpha");
    EXPECT_EQ (editor.getCycleSizeEditor (0).getText(), "1024");
    EXPECT_EQ (editor.getFileNameLabel (1).getText(), "No file loaded");
    EXPECT_EQ (editor.getCycleSizeEditor (1).getText(), "777");

    // Slot B holding a table: the preset leaves it, and the strip shows that table.
    ASSERT_TRUE (processor.loadWavetable (writeSine ("beta.wav", 2048), 512, 1));
    // Slot B was filled directly through the processor, not the editor, so its strip can only
    // learn of the table when the preset load refreshes it.
    editor.loadPresetChosen (preset);
    finishBackgroundLoads (processor);
    EXPECT_EQ (editor.getFileNameLabel (1).getText(), "beta");
    // The refresh replaces the typed 777, since slot B now holds a table with a cycle of its own.
    EXPECT_EQ (editor.getCycleSizeEditor (1).getText(), "512");

    // Cancelled or vanished files change nothing.
    editor.loadPresetChosen (juce::File());
    finishBackgroundLoads (processor);
    editor.loadPresetChosen (temp.file ("gone.vorsl"));
    finishBackgroundLoads (processor);
    EXPECT_EQ (editor.getPresetNameLabel().getText(), "onlyA");
}

// Doesn't use the fixture, because there the editor is built before a test can load a table. Here
// the table has to be in slot 1 before the editor exists.
TEST (EditorStrips, ANewEditorNamesTheTablesTheProcessorAlreadyHolds)
{
    TempFolder temp;
    const auto file = temp.file ("held.wav");
    ASSERT_TRUE (writeWav (file, { sineTable (512, 4) }));

    TesselAudioProcessor processor;
    ASSERT_TRUE (processor.loadWavetable (file, 512, 1));

    TesselAudioProcessorEditor editor (processor, freshZoomSettings());
    EXPECT_EQ (editor.getFileNameLabel (0).getText(), "No file loaded");
    EXPECT_EQ (editor.getFileNameLabel (1).getText(), "held");
    EXPECT_EQ (editor.getCycleSizeEditor (0).getText(), "2048");
    EXPECT_EQ (editor.getCycleSizeEditor (1).getText(), "512");
    EXPECT_EQ (editor.getPresetNameLabel().getText(), "- init -");
}
