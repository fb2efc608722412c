// Preset files: SAVE and LOAD's actions driven with real files instead of a dialog, on their own and in the editor,
// whose oscillator strips then show what the sound holds (and which table it could not find); where SAVE's dialog opens.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"
#include "engine/platform/UserPresetFolder.h"

#include <functional>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
juce::File writeSine (const TempFolder& temp, const juce::String& fileName, int numSamples)
{
    const auto file = temp.file (fileName);
    EXPECT_TRUE (writeWav (file, { sineTable (numSamples, 1) }));
    return file;
}

juce::File writeText (const TempFolder& temp, const juce::String& fileName, const juce::String& text)
{
    const auto file = temp.file (fileName);
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

/** The preset actions with a name label of their own, counting how often they report a replaced sound. */
struct PresetActionFixture : ::testing::Test
{
    void load (const juce::File& file)
    {
        actions.load (file);
        finishBackgroundLoads (processor);
    }

    TesselAudioProcessor processor;
    juce::Label name { {}, "- init -" };
    int soundsReplaced = 0;
    PresetFileActions actions { processor, name, [this] { ++soundsReplaced; } };
    TempFolder temp;
};

/** An editor, for what the preset actions make its strips show. */
struct EditorPresetFixture : ::testing::Test
{
    void loadPreset (const juce::File& file)
    {
        editor.loadPreset (file);
        finishBackgroundLoads (processor);
    }

    TesselAudioProcessor processor;
    TesselAudioProcessorEditor editor { processor, freshZoomSettings() };
    TempFolder temp;
};
} // namespace

TEST_F (PresetActionFixture, SavingAddsTheExtensionUnlessItIsAlreadyThere)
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
        actions.save (temp.file (c.typed));
        const auto written = temp.file (c.written);
        EXPECT_TRUE (written.existsAsFile()) << c.written;
        EXPECT_EQ (name.getText(), c.shown);

        const auto xml = juce::XmlDocument::parse (written);
        ASSERT_NE (xml, nullptr) << c.written;
        EXPECT_EQ (xml->getTagName(), "VorzelState");
    }
    EXPECT_FALSE (temp.file ("bass.txt").exists());
    EXPECT_FALSE (temp.file ("Lead.VORSL.vorsl").exists());
    EXPECT_EQ (soundsReplaced, 0); // saving replaces nothing
}

TEST_F (PresetActionFixture, SaveIntoAnImpossibleFolderSaysSaveFailed)
{
    // The "folder" is a plain file, so nothing can be created inside it, whatever the user's rights.
    const auto blocker = writeText (temp, "blocker", "not a folder");
    actions.save (blocker.getChildFile ("song.vorsl"));
    EXPECT_EQ (name.getText(), "Save failed!");

    actions.save (juce::File()); // cancelled: the label keeps its text
    EXPECT_EQ (name.getText(), "Save failed!");
}

TEST_F (PresetActionFixture, ALoadSaysLoadingThenTheNameAndReportsTheNewSound)
{
    const auto preset = temp.file ("Warm Pad.vorsl");
    setParam (processor, "gain", 0.3f);
    ASSERT_TRUE (processor.savePresetFile (preset));
    setParam (processor, "gain", 0.8f);

    actions.load (preset);
    EXPECT_EQ (name.getText(), "Loading...");
    EXPECT_EQ (soundsReplaced, 0);
    finishBackgroundLoads (processor);
    EXPECT_EQ (name.getText(), "Warm Pad");
    EXPECT_EQ (soundsReplaced, 1);
    EXPECT_NEAR (rawValue (processor, "gain"), 0.3f, 1e-6f);

    // A preset loaded elsewhere (the app's sound menu) is shown the same way.
    actions.showLoaded (temp.file ("Other Sound.vorsl"));
    EXPECT_EQ (name.getText(), "Other Sound");
    EXPECT_EQ (soundsReplaced, 2);
}

TEST_F (PresetActionFixture, AnUnusablePresetSaysLoadFailedAndAMissingOneNothing)
{
    setParam (processor, "gain", 0.25f);
    const float gain = rawValue (processor, "gain");
    for (const auto& content : { juce::String ("<OtherSynth gain=\"1\"/>"), juce::String ("this is not xml <"), juce::String() })
    {
        load (writeText (temp, "bad.vorsl", content));
        EXPECT_EQ (name.getText(), "Load failed!") << content;
        EXPECT_FLOAT_EQ (rawValue (processor, "gain"), gain);
    }

    // Cancelled or vanished files change nothing, not even the name.
    name.setText ("kept", juce::dontSendNotification);
    load (juce::File());
    load (temp.file ("gone.vorsl"));
    EXPECT_EQ (name.getText(), "kept");
    EXPECT_EQ (soundsReplaced, 0);
}

TEST (PresetFileActions, ActionsGoneWithALoadInFlightLeaveTheLabelAlone)
{
    TempFolder temp;
    TesselAudioProcessor processor;
    const auto preset = temp.file ("late.vorsl");
    ASSERT_TRUE (processor.savePresetFile (preset));

    juce::Label name;
    int soundsReplaced = 0;
    auto actions = std::make_unique<PresetFileActions> (processor, name, [&soundsReplaced] { ++soundsReplaced; });
    actions->load (preset);
    actions.reset();
    finishBackgroundLoads (processor);
    EXPECT_EQ (name.getText(), "Loading...");
    EXPECT_EQ (soundsReplaced, 0);
}

//==============================================================================
TEST_F (EditorPresetFixture, AnUnusablePresetTouchesNeitherStrip)
{
    editor.getStrip (0).getCycleSizeEditor().setText ("512", false);
    editor.getStrip (0).loadWavetable (writeSine (temp, "wave.wav", 2048));
    finishBackgroundLoads (processor);

    for (const auto& content : { juce::String ("<OtherSynth gain=\"1\"/>"), juce::String ("this is not xml <"), juce::String() })
    {
        loadPreset (writeText (temp, "bad.vorsl", content));
        EXPECT_EQ (presetNameLabel (editor).getText(), "Load failed!") << content;
        EXPECT_EQ (editor.getStrip (0).getFileNameLabel().getText(), "wave");
        EXPECT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "No file loaded");
        EXPECT_EQ (editor.getStrip (0).getCycleSizeEditor().getText(), "512");
        EXPECT_EQ (editor.getStrip (1).getCycleSizeEditor().getText(), "2048");
    }
}

TEST_F (EditorPresetFixture, LoadedPresetShowsWhatTheSlotsHoldAfterwards)
{
    // A preset that names only a wavetable for oscillator A.
    const auto tableA = writeSine (temp, "alpha.wav", 4096);
    const auto preset = temp.file ("onlyA.vorsl");
    {
        TesselAudioProcessor source;
        ASSERT_TRUE (source.loadWavetable (tableA, 1024, 0));
        ASSERT_TRUE (source.savePresetFile (preset));
    }

    // Slot B never loaded: its label says so and its field keeps what was typed.
    editor.getStrip (1).getCycleSizeEditor().setText ("777", false);
    loadPreset (preset);
    EXPECT_EQ (presetNameLabel (editor).getText(), "onlyA");
    EXPECT_EQ (editor.getStrip (0).getFileNameLabel().getText(), "alpha");
    EXPECT_EQ (editor.getStrip (0).getCycleSizeEditor().getText(), "1024");
    EXPECT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "No file loaded");
    EXPECT_EQ (editor.getStrip (1).getCycleSizeEditor().getText(), "777");

    // Slot B holding a table: the preset leaves it, and the strip shows that table.
    ASSERT_TRUE (processor.loadWavetable (writeSine (temp, "beta.wav", 2048), 512, 1));
    loadPreset (preset);
    EXPECT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "beta");
    EXPECT_EQ (editor.getStrip (1).getCycleSizeEditor().getText(), "512");
}

TEST_F (EditorPresetFixture, APresetLoadedElsewhereShowsInTheEditor)
{
    // As the app's sound menu does at its first start: the processor loads, the editor is told.
    const auto preset = temp.file ("First Sound.vorsl");
    {
        TesselAudioProcessor source;
        ASSERT_TRUE (source.loadWavetable (writeSine (temp, "first.wav", 2048), 256, 1));
        ASSERT_TRUE (source.savePresetFile (preset));
    }
    ASSERT_TRUE (processor.loadPresetFile (preset));
    editor.showLoadedPreset (preset);
    EXPECT_EQ (presetNameLabel (editor).getText(), "First Sound");
    EXPECT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "first");
    EXPECT_EQ (editor.getStrip (1).getCycleSizeEditor().getText(), "256");
}

TEST (EditorStrips, ANewEditorNamesTheTablesTheProcessorAlreadyHolds)
{
    TempFolder temp;
    const auto file = temp.file ("held.wav");
    ASSERT_TRUE (writeWav (file, { sineTable (512, 4) }));

    TesselAudioProcessor processor;
    ASSERT_TRUE (processor.loadWavetable (file, 512, 1));

    TesselAudioProcessorEditor editor (processor, freshZoomSettings());
    EXPECT_EQ (editor.getStrip (0).getFileNameLabel().getText(), "No file loaded");
    EXPECT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "held");
    EXPECT_EQ (editor.getStrip (0).getCycleSizeEditor().getText(), "2048");
    EXPECT_EQ (editor.getStrip (1).getCycleSizeEditor().getText(), "512");
    EXPECT_EQ (presetNameLabel (editor).getText(), "- init -");
}

//==============================================================================
TEST (PresetFileActions, SaveStartsInVorselPresetsAndMakesItWhenDocumentsHasNone)
{
    TempFolder temp;
    const auto fresh = temp.file ("fresh"); // Documents without the folder yet
    ASSERT_TRUE (fresh.createDirectory());
    const auto kept = temp.file ("kept"); // Documents with the folder and a preset in it
    ASSERT_TRUE (kept.getChildFile ("Vorsel Presets").createDirectory());
    ASSERT_TRUE (kept.getChildFile ("Vorsel Presets/Mine.vorsl").replaceWithText ("<VorzelState/>"));
    const auto blocked = temp.file ("blocked"); // a plain file where the folder would go
    ASSERT_TRUE (blocked.createDirectory());
    ASSERT_TRUE (blocked.getChildFile ("Vorsel Presets").replaceWithText ("not a folder"));
    const auto absent = temp.file ("absent"); // no Documents folder at all

    struct Case
    {
        const char* what;
        juce::File documents;
        juce::File folder; // where the chooser opens
        bool folderMade;
    };
    const Case cases[] = {
        { "made when missing", fresh, fresh.getChildFile ("Vorsel Presets"), true },
        { "used when there", kept, kept.getChildFile ("Vorsel Presets"), true },
        { "Documents when it cannot be made", blocked, blocked, false },
        { "Documents, untouched, when that does not exist", absent, absent, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (PresetFileActions::saveChooserStartFile (c.documents), c.folder.getChildFile ("New Preset.vorsl")) << c.what;
        EXPECT_EQ (c.documents.getChildFile ("Vorsel Presets").isDirectory(), c.folderMade) << c.what;
    }
    EXPECT_TRUE (kept.getChildFile ("Vorsel Presets/Mine.vorsl").existsAsFile());
    EXPECT_FALSE (absent.exists());
    EXPECT_TRUE (blocked.getChildFile ("Vorsel Presets").existsAsFile());

    // The menu lists the same folder the chooser saves into.
    EXPECT_EQ (userpresets::folderIn (fresh), fresh.getChildFile ("Vorsel Presets"));
    EXPECT_EQ (userpresets::folderIn (juce::File()), juce::File());
}

TEST_F (EditorPresetFixture, AStripNamesTheTableARestoredSoundCouldNotFindUntilATableLoads)
{
    // A preset naming a table that is nowhere (no such file, none kept inside it, none of that name in the library).
    const auto goneName = uniqueTempName ("vorzel-gone") + ".wav";
    const auto preset = temp.file ("Lost Table.vorsl");
    {
        TesselAudioProcessor source;
        const auto xml =
            StateCodec::createStateXml (source.parameterState(), 0, temp.file (goneName).getFullPathName(), 2048, {}, 2048);
        ASSERT_TRUE (StateCodec::writePresetFile (preset, *xml));
    }
    const auto missingText = "Missing: " + goneName;

    struct Case
    {
        const char* how;
        std::function<void (TesselAudioProcessor&, TesselAudioProcessorEditor&)> restore;
    };
    const Case cases[] = {
        { "loaded as LOAD and the menu load",
          [&] (TesselAudioProcessor& p, TesselAudioProcessorEditor& e)
          {
              e.loadPreset (preset);
              finishBackgroundLoads (p);
          } },
        { "loaded by the app and shown",
          [&] (TesselAudioProcessor& p, TesselAudioProcessorEditor& e)
          {
              ASSERT_TRUE (p.loadPresetFile (preset));
              e.showLoadedPreset (preset);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // Oscillator A holds a table before: it keeps playing it, but the name says what the sound wanted.
        editor.getStrip (0).loadWavetable (writeSine (temp, "held.wav", 2048));
        finishBackgroundLoads (processor);
        ASSERT_EQ (editor.getStrip (0).getFileNameLabel().getText(), "held");

        c.restore (processor, editor);
        EXPECT_EQ (processor.getSlotMissingTable (0), goneName);
        EXPECT_EQ (editor.getStrip (0).getFileNameLabel().getText(), missingText);
        EXPECT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "No file loaded"); // the preset names none for B
        EXPECT_EQ (presetNameLabel (editor).getText(), "Lost Table");

        // An editor opened afterwards (a plug-in window reopened) says the same.
        TesselAudioProcessorEditor reopened (processor, freshZoomSettings());
        EXPECT_EQ (reopened.getStrip (0).getFileNameLabel().getText(), missingText);
    }

    // A table loaded into the slot ends it.
    editor.getStrip (0).loadWavetable (writeSine (temp, "found.wav", 1024));
    finishBackgroundLoads (processor);
    EXPECT_EQ (editor.getStrip (0).getFileNameLabel().getText(), "found");
    editor.showLoadedPreset (preset); // shown again, without a new restore: nothing is missing now
    EXPECT_EQ (editor.getStrip (0).getFileNameLabel().getText(), "found");
}

TEST_F (EditorPresetFixture, AnOpenWindowNamesTheTablesOfASoundTheHostRestores)
{
    // The host restores its saved state while the plug-in's window is open: the strips follow on the editor's clock.
    const auto goneName = uniqueTempName ("vorzel-gone") + ".wav";
    const auto other = writeSine (temp, "other.wav", 1024);
    juce::MemoryBlock state;
    {
        TesselAudioProcessor source;
        const auto xml = StateCodec::createStateXml (source.parameterState(), 0, temp.file (goneName).getFullPathName(), 2048,
                                                     other.getFullPathName(), 1024);
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
    }

    editor.getStrip (0).loadWavetable (writeSine (temp, "held.wav", 2048));
    finishBackgroundLoads (processor);
    ASSERT_EQ (editor.getStrip (0).getFileNameLabel().getText(), "held");
    ASSERT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "No file loaded");

    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const juce::SharedResourcePointer<RefreshClock> clock; // the clock the open window's parts share
    clock->tick();
    EXPECT_EQ (editor.getStrip (0).getFileNameLabel().getText(), "Missing: " + goneName);
    EXPECT_EQ (editor.getStrip (1).getFileNameLabel().getText(), "other");

    // Nothing restored since: a strip's own load keeps its name through later ticks.
    editor.getStrip (0).loadWavetable (writeSine (temp, "found.wav", 1024));
    finishBackgroundLoads (processor);
    clock->tick();
    EXPECT_EQ (editor.getStrip (0).getFileNameLabel().getText(), "found");
}
