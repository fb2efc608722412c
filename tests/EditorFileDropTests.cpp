// Files dropped on the editor, through its drop handlers, with real files: good, broken and of the wrong kind.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include "tools/factory/WavetableWavFile.h"

using namespace vorzel;
using namespace vorzel::test;

namespace
{
// Drives the editor's drag and drop handlers directly. The temp folder is declared before the
// editor because the editor's initialiser takes its zoom settings path from it, and members are
// initialised in the order they are declared.
struct FileDropFixture : ::testing::Test
{
    TesselAudioProcessor processor;
    TempFolder temp;
    std::unique_ptr<TesselAudioProcessorEditor> editor =
        std::make_unique<TesselAudioProcessorEditor> (processor, temp.file ("zoom.settings"));

    /** A point in the middle of an oscillator's display, in the editor's coordinates (which follow the zoom). */
    juce::Point<int> onDisplay (int slot)
    {
        auto& display = editor->getStrip (slot).getDisplay();
        return editor->getLocalPoint (&display, display.getLocalBounds().getCentre());
    }
    // A point given in the surface's own coordinates and converted, so it stays on the same spot
    // at each zoom. It lies well above both displays.
    juce::Point<int> onKnobs() { return editor->getLocalPoint (&surfaceOf (*editor), juce::Point<int> (300, 250)); }

    // Asks whether the drag is welcome before dropping, as a real drag would, then waits for the
    // load. The ASSERT leaves only this helper, so the calling test carries on with its own
    // checks.
    void drop (const juce::File& file, juce::Point<int> at)
    {
        const juce::StringArray files { file.getFullPathName() };
        ASSERT_TRUE (editor->isInterestedInFileDrag (files)) << file.getFileName();
        editor->filesDropped (files, at.x, at.y);
        finishBackgroundLoads (processor);
    }

    // Writes cycle times frames samples with no cycle size attached, so the field decides how the
    // file is cut.
    juce::File sine (const juce::String& name, int cycle, int frames)
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (writeWav (file, { sineTable (cycle, frames) }));
        return file;
    }
    /** A table that carries its cycle size in a 'clm ' chunk, as the factory tables do. */
    juce::File tagged (const juce::String& name, int cycle, int frames)
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (vorzel::factory::writeWavetableWav (file, sineTable (cycle, frames), cycle));
        return file;
    }
    juce::File text (const juce::String& name, const juce::String& content)
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }
};
} // namespace

// Each case sets the field first and then drops either a plain or a tagged file, so the result
// shows which of the two sizes won.
TEST_F (FileDropFixture, AudioOnADisplayLoadsThatOscillatorWithTheCycleSizeInItsField)
{
    struct Case
    {
        int slot;
        const char* field; // typed before the drop
        // Selects the file: tagged has 8 frames of 512, plain has 4 times 4096 samples.
        bool taggedFile;
        int expectedCycle;
        const char* fieldAfter;
    };
    // An untagged file uses the field as LOAD does (empty asks for 2048, below 16 the loader raises to 16); a tagged
    // one brings its own size, which then shows in the field.
    for (const auto& c : { Case { 0, "256", false, 256, "256" }, Case { 1, "", false, 2048, "" }, Case { 1, "8", false, 16, "8" },
                           Case { 0, "100", true, 512, "512" }, Case { 1, "2048", true, 512, "512" } })
    {
        SCOPED_TRACE (::testing::Message() << "slot " << c.slot << ", field '" << c.field << "', tagged " << c.taggedFile);
        editor->getStrip (c.slot).getCycleSizeEditor().setText (c.field, false);
        const auto file = c.taggedFile ? tagged ("tagged table.wav", 512, 8) : sine ("plain table.wav", 4096, 4);
        drop (file, onDisplay (c.slot));

        EXPECT_EQ (processor.getSlotCycleSize (c.slot), c.expectedCycle);
        EXPECT_EQ (processor.getSlotFileName (c.slot), file.getFileNameWithoutExtension());
        EXPECT_EQ (editor->getStrip (c.slot).getFileNameLabel().getText(), file.getFileNameWithoutExtension());
        // Only a tagged file rewrites the field: 100 becomes 512, while 256 with a plain file
        // stays as typed.
        EXPECT_EQ (editor->getStrip (c.slot).getCycleSizeEditor().getText(), c.fieldAfter);
    }
}

// Drop points are worked out after the zoom is set, since the displays move and grow with it.
TEST_F (FileDropFixture, TheDisplayUnderTheDropChoosesTheOscillatorAtEveryZoom)
{
    for (const int percent : { 75, 100, 200 })
    {
        SCOPED_TRACE (percent);
        editor->chooseZoom (percent);
        // The names differ at each zoom, so a table left from the previous round can't satisfy the
        // checks.
        const auto name = "zoom " + juce::String (percent);
        drop (sine (name + " B.wav", 2048, 2), onDisplay (1));
        EXPECT_EQ (processor.getSlotFileName (1), name + " B");
        drop (sine (name + " A.wav", 2048, 2), onDisplay (0));
        EXPECT_EQ (processor.getSlotFileName (0), name + " A");

        // The drag itself is accepted, because that question carries no position. Only the drop
        // point can show that the file belongs to neither oscillator.
        drop (sine (name + " stray.wav", 2048, 2), onKnobs());
        EXPECT_EQ (processor.getSlotFileName (0), name + " A");
        EXPECT_EQ (processor.getSlotFileName (1), name + " B");
    }
}

TEST_F (FileDropFixture, AudioAwayFromTheDisplaysLoadsNothing)
{
    drop (sine ("stray.wav", 2048, 2), onKnobs());
    EXPECT_FALSE (processor.isSlotLoaded (0));
    EXPECT_FALSE (processor.isSlotLoaded (1));
    EXPECT_EQ (editor->getStrip (0).getFileNameLabel().getText(), "No file loaded");
    EXPECT_EQ (presetNameLabel (*editor).getText(), "- init -");
}

// The extensions are ones the editor accepts, so these files pass the drag check inside drop and
// fail only when they are read.
TEST_F (FileDropFixture, BrokenAudioSaysLoadFailedAndKeepsTheTableAndTheField)
{
    // The tagged file also puts 256 in the field, which is the text a failed load must leave
    // there.
    drop (tagged ("good.wav", 256, 4), onDisplay (0));
    ASSERT_EQ (processor.getSlotCycleSize (0), 256);
    // Taken after the good load. Each failed drop is compared with this same state, so a change
    // made by one of them would still show in the next round.
    const Snapshot before (processor);

    for (const auto& bad : { text ("broken.wav", "RIFF\x10\0\0\0WAVEjunk"), text ("noise.flac", "not a flac file at all"),
                             text ("empty.aiff", "") })
    {
        drop (bad, onDisplay (0));
        EXPECT_EQ (editor->getStrip (0).getFileNameLabel().getText(), "Load failed!") << bad.getFileName();
        EXPECT_EQ (editor->getStrip (0).getCycleSizeEditor().getText(), "256") << bad.getFileName();
        EXPECT_TRUE (Snapshot (processor) == before) << bad.getFileName();
    }
}

// Unlike audio, a preset ignores the drop position: the knobs, a display and a point near the
// corner all load it.
TEST_F (FileDropFixture, APresetLoadsWhereverItLands)
{
    const auto table = tagged ("preset table.wav", 1024, 4);
    {
        TesselAudioProcessor source;
        ASSERT_TRUE (source.loadWavetable (table, 1024, 1));
        setParam (source, "gain", 0.31f);
        ASSERT_TRUE (source.savePresetFile (temp.file ("Dropped Sound.vorsl")));
    }
    for (const auto& at : { onKnobs(), onDisplay (0), juce::Point<int> (5, 5) })
    {
        // Moves the gain away from the preset's 0.31 before each drop. From the second round on
        // slot 1 already holds the table, so the gain is what proves that the preset loaded again.
        setParam (processor, "gain", 0.9f);
        drop (temp.file ("Dropped Sound.vorsl"), at);
        EXPECT_EQ (presetNameLabel (*editor).getText(), "Dropped Sound");
        // Allows for rounding while the value is saved and restored.
        EXPECT_NEAR (rawValue (processor, "gain"), 0.31f, 1e-6f);
        EXPECT_EQ (processor.getSlotFileName (1), "preset table");
        EXPECT_EQ (editor->getStrip (1).getFileNameLabel().getText(), "preset table");
        EXPECT_EQ (editor->getStrip (1).getCycleSizeEditor().getText(), "1024");
    }
}

// Slot 0 and the gain are set before the snapshot, so there is something to lose. The drop lands
// on the other display, and the error still goes to the preset label rather than to that strip.
TEST_F (FileDropFixture, BrokenPresetSaysLoadFailedAndChangesNothing)
{
    drop (sine ("kept.wav", 2048, 2), onDisplay (0));
    setParam (processor, "gain", 0.44f);
    const Snapshot before (processor);

    for (const auto& content : { juce::String ("<OtherSynth gain=\"1\"/>"), juce::String ("not xml <"), juce::String() })
    {
        drop (text ("bad.vorsl", content), onDisplay (1));
        EXPECT_EQ (presetNameLabel (*editor).getText(), "Load failed!") << content;
        EXPECT_EQ (editor->getStrip (0).getFileNameLabel().getText(), "kept");
        EXPECT_TRUE (Snapshot (processor) == before) << content;
    }
}

// A refused drop leaves no message either: the strip and preset labels keep their initial text
// instead of reporting a failed load.
TEST_F (FileDropFixture, FilesOfTheWrongKindOrSeveralAtOnceAreRefused)
{
    drop (sine ("kept.wav", 2048, 2), onDisplay (0));
    const Snapshot before (processor);

    const auto notes = text ("notes.txt", "just text");
    const auto image = text ("picture.png", "\x89PNG");
    const auto noExtension = text ("README", "text");
    const auto wave = sine ("other.wav", 2048, 2);
    // The pair repeats a file that would be accepted alone, so only the number of files can be the
    // reason for refusing it. The last entry has no files at all, so the handlers must cope with
    // an empty list.
    for (const auto& files : { juce::StringArray { notes.getFullPathName() }, juce::StringArray { image.getFullPathName() },
                               juce::StringArray { noExtension.getFullPathName() },
                               juce::StringArray { wave.getFullPathName(), wave.getFullPathName() }, juce::StringArray() })
    {
        EXPECT_FALSE (editor->isInterestedInFileDrag (files)) << files.joinIntoString (", ");
        // Even when a drop arrives regardless, nothing changes.
        editor->filesDropped (files, onDisplay (1).x, onDisplay (1).y);
        finishBackgroundLoads (processor);
        EXPECT_TRUE (Snapshot (processor) == before) << files.joinIntoString (", ");
        EXPECT_EQ (editor->getStrip (1).getFileNameLabel().getText(), "No file loaded");
        EXPECT_EQ (presetNameLabel (*editor).getText(), "- init -");
    }
}

// Pins the displays' limits to the pixel, with points just inside and just outside.
TEST_F (FileDropFixture, TheDisplaysEdgesBoundWhereAnAudioFileGoes)
{
    struct Case
    {
        int percent;
        juce::Point<int> at; // in the editor's coordinates
        int slot;            // -1: neither
    };
    // At 100 % the first display covers x 12 to 583 and starts at y 586; the second covers x 596
    // to 1167. At 200 % the limits double: the left edge 12 becomes 24, and the right limit 1168,
    // itself already outside, becomes 2336, so 2335 is the last pixel that hits.
    const Case cases[] = {
        { 100, { 12, 586 }, 0 },  { 100, { 11, 586 }, -1 },  { 100, { 583, 667 }, 0 },   { 100, { 584, 620 }, -1 },
        { 100, { 596, 586 }, 1 }, { 100, { 1167, 667 }, 1 }, { 100, { 1168, 620 }, -1 }, { 100, { 300, 585 }, -1 },
        { 200, { 24, 1172 }, 0 }, { 200, { 23, 1172 }, -1 }, { 200, { 2335, 1335 }, 1 }, { 200, { 2336, 1335 }, -1 },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.percent << " % at " << c.at.x << "," << c.at.y);
        editor->chooseZoom (c.percent);
        // A new name for each case, because tables from earlier cases stay in the slots and would
        // otherwise match.
        const juce::String name ("edge " + juce::String (++n));
        drop (sine (name + ".wav", 2048, 2), c.at);
        // Compares two truth values, so one pair of checks serves all cases: with slot -1 neither
        // oscillator may have taken the new name.
        EXPECT_EQ (processor.getSlotFileName (0) == name, c.slot == 0);
        EXPECT_EQ (processor.getSlotFileName (1) == name, c.slot == 1);
    }
}
