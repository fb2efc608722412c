/*
 * Checks that a processor's sound survives being saved and restored, as host state and as preset
 * files, and that unusable input leaves the sound as it was. Most tests shape one processor into a
 * recognisable sound, take its state as XML, edit or damage that XML, restore it, and compare
 * Snapshots. Wavetables get the most attention, because a state refers to them by path but also
 * carries copies, and either may be absent. The last tests cover saves that fail part-way and the
 * choice of the preset folder.
 */
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
// googletest builds a new fixture for each test, so a test may delete or overwrite the two table
// files without affecting the others.
struct StateFixture : ::testing::Test
{
    TempFolder tmp;
    juce::File tableA, tableB;

    void SetUp() override
    {
        tableA = tmp.file ("alpha.wav");
        tableB = tmp.file ("beta.wav");
        ASSERT_TRUE (writeWav (tableA, { sineTable (256, 8) }));
        ASSERT_TRUE (writeWav (tableB, { sineTable (512, 8) }));
    }

    /** A processor with a recognisable sound: both tables, moved parameters and curves. */
    void shape (TesselAudioProcessor& p)
    {
        // An ASSERT in a helper returns from the helper only: the calling test goes on with a
        // half-shaped processor, though it is already marked as failed.
        ASSERT_TRUE (p.loadWavetable (tableA, 256, 0));
        // The file was written with sineTable (512, 8) but is loaded with a cycle size of 1024. A
        // restore that guessed the size from the file instead of storing it would show up.
        ASSERT_TRUE (p.loadWavetable (tableB, 1024, 1));
        setParam (p, "filterQ", 5.0f);
        setParam (p, "scanStyle", 2.0f);
        setParam (p, "octaveB", -1.0f);
        setParam (p, "gain", 0.25f);
        setParam (p, "mono", 1.0f);
        p.setEvolutionPoint (3, 0.9f, false);
        p.setEvolutionPoint (30, 0.1f, true);
        p.displayFeed().activeSlot.store (1);
    }

    static juce::MemoryBlock hostState (TesselAudioProcessor& p)
    {
        juce::MemoryBlock m;
        p.getStateInformation (m);
        return m;
    }

    // Decodes with the framework's own reader, so the tests that use it also hold the saved blob
    // to the framework's binary format. The result is null if that reader cannot make sense of it.
    static std::unique_ptr<juce::XmlElement> stateXml (TesselAudioProcessor& p)
    {
        const auto m = hostState (p);
        return juce::AudioProcessor::getXmlFromBinary (m.getData(), static_cast<int> (m.getSize()));
    }
};
} // namespace

TEST_F (StateFixture, HostStateRoundTripsTheWholeSound)
{
    TesselAudioProcessor source;
    shape (source);
    const auto blob = hostState (source);

    TesselAudioProcessor target;
    target.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    // The Snapshots compare the two sounds as a whole; the lines below then check single values
    // against the numbers set in shape, so two processors that are wrong in the same way would not
    // pass.
    EXPECT_TRUE (Snapshot (target) == Snapshot (source));
    EXPECT_EQ (target.getSlotCycleSize (1), 1024) << "cycle sizes as the slot used them";
    EXPECT_EQ (target.getSlotFileName (0), "alpha");
    EXPECT_NEAR (target.curvePoints (false)[3].load(), 0.9f, 1.0e-6f);
    EXPECT_NEAR (target.curvePoints (true)[30].load(), 0.1f, 1.0e-6f);
}

TEST_F (StateFixture, StateXmlLayout)
{
    TesselAudioProcessor p;
    // Only slot B is loaded, so one state shows both forms: an empty path with size 0 for A, and a
    // real path, its size and a kept copy for B.
    ASSERT_TRUE (p.loadWavetable (tableB, 512, 1));
    const auto xml = stateXml (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VorzelState");
    ASSERT_EQ (xml->getNumAttributes(), 5);
    const char* names[] = { "activeSlot", "pathA", "cycleSizeA", "pathB", "cycleSizeB" };
    // The order of the attributes is checked along with their names, so adding one or moving one
    // fails here.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (xml->getAttributeName (i), names[i]);
    EXPECT_EQ (xml->getStringAttribute ("pathA"), "");
    EXPECT_EQ (xml->getStringAttribute ("cycleSizeA"), "0") << "host state keeps 0 for an empty slot";
    EXPECT_EQ (xml->getStringAttribute ("pathB"), tableB.getFullPathName());
    EXPECT_EQ (xml->getStringAttribute ("cycleSizeB"), "512");
    // The parameters first (where every reader looks for them), then a copy of each loaded table.
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Parameters");
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 118);
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "EmbeddedWavetable");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("slot"), "B");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("fileName"), tableB.getFileName());

    const auto preset = tmp.file ("p.vorsl");
    ASSERT_TRUE (p.savePresetFile (preset));
    const auto saved = juce::parseXML (preset);
    ASSERT_NE (saved, nullptr);
    // The two formats differ on purpose in this test: the same empty slot A gives 0 in host state
    // and 2048 in a preset.
    EXPECT_EQ (saved->getStringAttribute ("cycleSizeA"), "2048") << "a preset writes 2048 for an empty slot";
    EXPECT_TRUE (preset.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST_F (StateFixture, PresetRootTagMustMatchExactlyButHostStateTakesAnyTag)
{
    TesselAudioProcessor source;
    shape (source);
    auto xml = stateXml (source);

    TesselAudioProcessor target;
    const Snapshot untouched (target);
    // Differs from the real tag in letter case only. The file is well-formed and its contents are
    // complete, so the tag alone must cause the refusal.
    xml->setTagName ("vorzelstate");
    const auto preset = tmp.file ("lower.vorsl");
    ASSERT_TRUE (xml->writeTo (preset));
    EXPECT_FALSE (target.loadPresetFile (preset));
    EXPECT_TRUE (Snapshot (target) == untouched);

    xml->setTagName ("SomethingElse");
    juce::MemoryBlock blob;
    // Wraps the renamed tree in the framework's binary form, because host state arrives as a blob.
    // Here the unknown root tag must not stop the restore.
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    target.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_TRUE (Snapshot (target) == Snapshot (source));
}

TEST_F (StateFixture, PresetFileRoundTrip)
{
    TesselAudioProcessor source;
    shape (source);
    const auto preset = tmp.file ("bass.vorsl");
    ASSERT_TRUE (source.savePresetFile (preset));

    TesselAudioProcessor target;
    EXPECT_TRUE (target.loadPresetFile (preset));
    EXPECT_TRUE (Snapshot (target) == Snapshot (source));
}

TEST_F (StateFixture, MissingEntriesTakeDefaults)
{
    TesselAudioProcessor p;
    shape (p);
    auto xml = stateXml (p);
    auto* params = xml->getChildElement (0);
    // The first three differ from their defaults after shape, so they must visibly move back: gain
    // from 0.25 to 0.7 and the curve point from 0.9 to 3/31, about 0.097.
    for (const char* id : { "filterQ", "gain", "evoPoint_03", "glide" }) // glide is already at its default
    {
        auto* entry = params->getChildByAttribute ("id", id);
        ASSERT_NE (entry, nullptr);
        // Passing true deletes the entry as well, so the pointer must not be used after this line.
        params->removeChildElement (entry, true);
    }
    xml->removeAttribute ("activeSlot");
    xml->removeAttribute ("cycleSizeB");
    xml->removeAttribute ("pathA");

    // Puts a third size into slot B. The 2048 expected below can then come neither from this load
    // (64) nor from shape (1024), only from the default for a missing cycleSizeB.
    ASSERT_TRUE (p.loadWavetable (tableB, 64, 1)); // reloaded with the default request below
    EXPECT_TRUE (p.restoreStateFromXml (*xml));
    // The default of 0.707 may fall between two steps of the parameter's range, so the expected
    // value goes through the same snapping.
    const auto rangeQ = p.parameterState().getParameter ("filterQ")->getNormalisableRange();
    EXPECT_NEAR (p.getParamValue (Param::filterQ), rangeQ.snapToLegalValue (0.707f), 1.0e-6f);
    EXPECT_NEAR (p.getParamValue (Param::gain), 0.7f, 1.0e-6f);
    EXPECT_NEAR (p.curvePoints (false)[3].load(), 3.0f / 31.0f, 0.0005f) << "curve refreshed from the defaulted parameter";
    EXPECT_NEAR (p.getParamValue (Param::octaveB), -1.0f, 1.0e-6f) << "present entries still apply";
    // shape set this to 1; a state without the attribute must put it back to 0 and not leave it
    // alone.
    EXPECT_EQ (p.displayFeed().activeSlot.load(), 0);
    EXPECT_EQ (p.getSlotCycleSize (1), 2048 > 4096 ? 4096 : 2048);
    EXPECT_EQ (p.getSlotFileName (0), "alpha") << "an empty path keeps slot A";

    // The next saved state names every parameter with its value again.
    const auto saved = stateXml (p);
    // Counts entries that carry a value and not just entries, since the four removed above must be
    // written out in full again.
    int withValue = 0;
    for (auto* entry : saved->getChildElement (0)->getChildIterator())
        withValue += entry->hasAttribute ("value") ? 1 : 0;
    EXPECT_EQ (withValue, 118);
}

TEST_F (StateFixture, AttributeValuesAreTakenAsTheyStand)
{
    TesselAudioProcessor p;
    // Builds the state directly, with numbers no normal save here would give: active slot 5 where
    // there are two slots, and a cycle size of 7. The slot number passes through unchanged, while
    // the size is corrected only when the table is loaded.
    auto xml = StateCodec::createStateXml (p.parameterState(), 5, "", 0, tableB.getFullPathName(), 7);
    EXPECT_TRUE (p.restoreStateFromXml (*xml));
    EXPECT_EQ (p.displayFeed().activeSlot.load(), 5);
    EXPECT_EQ (p.getSlotCycleSize (1), 16) << "the loader raises 7 to 16";
    EXPECT_FALSE (p.isSlotLoaded (0));
    EXPECT_EQ (stateXml (p)->getStringAttribute ("activeSlot"), "5");
}

TEST_F (StateFixture, MissingOrUnreadableWavetablesKeepTheOldTable)
{
    TesselAudioProcessor p;
    shape (p);
    auto xml = stateXml (p);
    // With the copies gone, a slot can be filled from its path alone, and the paths set below lead
    // to nothing playable.
    xml->deleteAllChildElementsWithTagName ("EmbeddedWavetable"); // a state as older versions wrote it
    const auto garbage = tmp.file ("garbage.wav");
    garbage.replaceWithText ("not audio");
    xml->setAttribute ("pathA", tmp.file ("moved-away.wav").getFullPathName());
    xml->setAttribute ("pathB", garbage.getFullPathName());
    // Moves gain away from the saved 0.25. Its return shows that the restore went through although
    // neither table could be loaded.
    setParam (p, "gain", 0.9f);
    EXPECT_TRUE (p.restoreStateFromXml (*xml));
    EXPECT_EQ (p.getSlotFileName (0), "alpha");
    EXPECT_EQ (p.getSlotFileName (1), "beta");
    EXPECT_NEAR (p.getParamValue (Param::gain), 0.25f, 1.0e-6f);

    // Two further kinds of bad path: one that exists but is a folder, and one that is not
    // absolute. Both slots keep their tables again.
    xml->setAttribute ("pathA", tmp.folder.getFullPathName()); // a directory
    xml->setAttribute ("pathB", "relative/beta.wav");
    EXPECT_TRUE (p.restoreStateFromXml (*xml));
    EXPECT_EQ (p.getSlotFileName (0), "alpha");
    EXPECT_EQ (p.getSlotFileName (1), "beta");
}

TEST_F (StateFixture, ASoundKeepsItsTablesWhenTheirFilesAreGone)
{
    TesselAudioProcessor source;
    shape (source);
    const auto xml = stateXml (source);
    // Returns the samples by value, so whole tables are compared and not pointers. The slot has to
    // be loaded, as the table pointer is used without a check.
    const auto samplesOf = [] (const TesselAudioProcessor& p, int slot) { return p.getSlotTable (slot)->samples; };

    // A library elsewhere that holds a table of the same file name as slot A's (but other samples).
    TempFolder library;
    ASSERT_TRUE (library.folder.getChildFile ("Wavetables").createDirectory());
    // Same file name, different contents: if the library were preferred over the copy in the
    // state, the sample comparison below would fail.
    ASSERT_TRUE (writeWav (library.folder.getChildFile ("Wavetables/alpha.wav"), { sineTable (256, 4, 0.5f) }));
    const juce::Array<juce::File> libraries { library.folder };

    ASSERT_TRUE (tableA.deleteFile() && tableB.deleteFile());

    // The copy inside the state plays exactly what the files held, and a save names the files as before.
    TesselAudioProcessor target;
    ASSERT_TRUE (target.restoreStateFromXml (*xml));
    EXPECT_TRUE (Snapshot (target) == Snapshot (source));
    for (int slot = 0; slot < 2; ++slot)
    {
        // Equal samples with no missing name mean that the copy counts as the table itself and not
        // as a substitute.
        EXPECT_EQ (samplesOf (target, slot), samplesOf (source, slot));
        EXPECT_EQ (target.getSlotMissingTable (slot), "");
    }
    EXPECT_EQ (stateXml (target)->getStringAttribute ("pathA"), tableA.getFullPathName());

    // Without the copies, a library table of the same name stands in; without either, the table is reported missing
    // and the slot keeps what it had.
    auto named = std::make_unique<juce::XmlElement> (*xml);
    named->deleteAllChildElementsWithTagName ("EmbeddedWavetable");
    // prepare only works out what a restore would use and touches no processor, so the library
    // list can be passed in. Slot A is found there by file name. Slot B has no file, copy or
    // library table, so it ends up undecoded with its name reported.
    const auto prepared = StateCodec::prepare (*named, libraries);
    ASSERT_TRUE (prepared.has_value());
    EXPECT_EQ (prepared->tables[0].file, library.folder.getChildFile ("Wavetables/alpha.wav"));
    EXPECT_FALSE (prepared->tables[1].decoded.has_value());
    EXPECT_EQ (prepared->tables[1].missingName, "beta.wav");

    // Paths written on another system find their copies and library tables by file name alike.
    named->setAttribute ("pathA", "C:\\Users\\someone\\Documents\\alpha.wav");
    EXPECT_EQ (StateCodec::prepare (*named, libraries)->tables[0].file, library.folder.getChildFile ("Wavetables/alpha.wav"));
    auto foreign = std::make_unique<juce::XmlElement> (*xml);
    // Only the path changes; the copy in slot B still carries the name beta.wav. The slot must get
    // the copied samples and the name from the path, without folder or extension.
    foreign->setAttribute ("pathB", "C:\\Users\\someone\\Documents\\beta.wav");
    TesselAudioProcessor fromWindows;
    ASSERT_TRUE (fromWindows.restoreStateFromXml (*foreign));
    EXPECT_EQ (samplesOf (fromWindows, 1), samplesOf (source, 1));
    EXPECT_EQ (fromWindows.getSlotFileName (1), "beta");

    TesselAudioProcessor keeps;
    const auto own = tmp.file ("own.wav");
    ASSERT_TRUE (writeWav (own, { sineTable (128, 2) }));
    // Gives slot B a table of its own before a restore that finds none for it. The slot should
    // keep playing this one while reporting the name it failed to find.
    ASSERT_TRUE (keeps.loadWavetable (own, 128, 1));
    ASSERT_TRUE (keeps.restoreStateFromXml (*named));
    EXPECT_EQ (keeps.getSlotFileName (1), "own");
    EXPECT_EQ (keeps.getSlotMissingTable (1), "beta.wav");
    EXPECT_NEAR (keeps.getParamValue (Param::gain), 0.25f, 1.0e-6f) << "the rest of the sound is restored";
    ASSERT_TRUE (keeps.loadWavetable (own, 128, 1));
    EXPECT_EQ (keeps.getSlotMissingTable (1), "") << "a table loaded into the slot ends the report";
}

TEST_F (StateFixture, AKeptTableIsNamedTheSameAfterEverySave)
{
    TesselAudioProcessor source;
    shape (source);
    const auto xml = stateXml (source);
    ASSERT_TRUE (tableA.deleteFile());

    // The path the state names and the file name its copy carries may disagree (a hand-edited or damaged file):
    // the slot is named by the path where it names a file, by the copy otherwise, and saving then loading again
    // keeps that name.
    struct Case
    {
        const char *path, *copyFileName, *name;
    };
    // Where the path ends in a file name that name wins: /gone/saw.wav gives saw although the copy
    // says saww.av. A path ending in a slash, or an empty one, leaves the choice to the copy. Only
    // the last extension is dropped, so my.table.wav becomes my.table, and a leading dot starts no
    // extension, so .wav stays whole.
    for (const auto c : { Case { "/gone/saw.wav", "saww.av", "saw" }, Case { "/gone/", "my.table.wav", "my.table" },
                          Case { "", "my.table.wav", "my.table" }, Case { "", "", "" },
                          Case { "C:\\Tables\\a.b.wav", "other.wav", "a.b" }, Case { "/gone/.wav", "x.wav", ".wav" } })
    {
        auto edited = std::make_unique<juce::XmlElement> (*xml);
        edited->setAttribute ("pathA", c.path);
        edited->getChildByAttribute ("slot", "A")->setAttribute ("fileName", c.copyFileName);
        TesselAudioProcessor first;
        ASSERT_TRUE (first.restoreStateFromXml (*edited)) << c.path;
        EXPECT_EQ (first.getSlotFileName (0), c.name) << c.path;
        TesselAudioProcessor second;
        // A second round through save and load. A name taken from the copy has to be written so
        // that the next load arrives at the same name, or it would drift from save to save.
        ASSERT_TRUE (second.restoreStateFromXml (*stateXml (first))) << c.path;
        EXPECT_EQ (second.getSlotFileName (0), c.name) << c.path;
        EXPECT_TRUE (Snapshot (second) == Snapshot (first)) << c.path;
    }
}

TEST_F (StateFixture, ASaveKeepsTheReferenceOfATableFoundNowhere)
{
    TesselAudioProcessor source;
    shape (source);
    auto xml = stateXml (source);
    xml->deleteAllChildElementsWithTagName ("EmbeddedWavetable");
    // Neither this file nor its folder exists yet; both are created further down, once the
    // reference has been saved again.
    const auto gone = tmp.file ("gone/saw.wav").getFullPathName();
    xml->setAttribute ("pathA", gone);
    xml->setAttribute ("cycleSizeA", 512);
    const auto preset = tmp.file ("missing.vorsl");
    ASSERT_TRUE (StateCodec::writePresetFile (preset, *xml));

    // Slot A found nothing: each way of saving names the file and cycle size the sound asked for, not the empty
    // slot (nor, for a slot that still plays an older table, that table), and keeps no copy for it.
    for (const bool slotHadATable : { false, true })
    {
        TesselAudioProcessor p;
        if (slotHadATable)
        {
            ASSERT_TRUE (p.loadWavetable (tableB, 64, 0));
        }
        ASSERT_TRUE (p.loadPresetFile (preset));
        EXPECT_EQ (p.getSlotMissingTable (0), "saw.wav");

        const auto resaved = tmp.file ("resaved.vorsl");
        ASSERT_TRUE (p.savePresetFile (resaved));
        // A preset with a table that cannot be found still counts as a usable preset; the absence
        // is not an error in the file.
        EXPECT_TRUE (StateCodec::preparePresetFile (resaved).has_value());
        // Elements of an initializer list can only be copied, so both documents are held by
        // shared_ptr here and not by the unique_ptr that parsing returns.
        const std::shared_ptr<juce::XmlElement> savedPreset = juce::parseXML (resaved), hostState = stateXml (p);
        for (const auto& saved : { savedPreset, hostState })
        {
            ASSERT_NE (saved, nullptr);
            EXPECT_EQ (saved->getStringAttribute ("pathA"), gone) << slotHadATable;
            EXPECT_EQ (saved->getIntAttribute ("cycleSizeA"), 512) << slotHadATable;
            EXPECT_EQ (saved->getChildByAttribute ("slot", "A"), nullptr) << "no copy of another table under that name";
            EXPECT_EQ (saved->getStringAttribute ("pathB"), tableB.getFullPathName()) << "the other slot as it is";
        }

        // Once the file is back, the saved sound finds it; a table loaded into the slot ends the reference.
        ASSERT_TRUE (juce::File (gone).getParentDirectory().createDirectory());
        ASSERT_TRUE (writeWav (juce::File (gone), { sineTable (512, 4) }));
        TesselAudioProcessor later;
        ASSERT_TRUE (later.loadPresetFile (resaved));
        EXPECT_EQ (later.getSlotFileName (0), "saw");
        EXPECT_EQ (later.getSlotCycleSize (0), 512);
        // Removes the file again so that the second pass also starts with a reference that leads
        // nowhere.
        ASSERT_TRUE (juce::File (gone).deleteFile());

        // A successful load replaces the reference: from now on a save names alpha.wav and no
        // longer the lost file.
        ASSERT_TRUE (p.loadWavetable (tableA, 256, 0));
        EXPECT_EQ (stateXml (p)->getStringAttribute ("pathA"), tableA.getFullPathName());
    }
}

TEST_F (StateFixture, ChildrenAreFoundByTagAndAStateWithTwoOfAKindIsRefused)
{
    TesselAudioProcessor source;
    shape (source);
    // Holding the pedal gives the state a Play child, which the layout test above does not have.
    // That makes four kinds of children to shuffle.
    source.setSustainPedal (true);
    const auto xml = stateXml (source);
    // Lists the children as one string, with the slot letter appended where there is one, so order
    // and duplicates can be compared and printed at once.
    const auto childrenOf = [] (const juce::XmlElement& state)
    {
        juce::StringArray tags;
        for (const auto* child : state.getChildIterator())
            tags.add (child->getTagName() + (child->hasAttribute ("slot") ? child->getStringAttribute ("slot") : juce::String()));
        return tags.joinIntoString (" ");
    };
    ASSERT_EQ (childrenOf (*xml), "Parameters Play EmbeddedWavetableA EmbeddedWavetableB");

    // The same children in other orders: the same sound, and a save that is the sound's own layout again.
    const auto reordered = [&xml] (std::initializer_list<int> order)
    {
        auto state = std::make_shared<juce::XmlElement> (*xml);
        state->deleteAllChildElements();
        for (const int index : order)
            state->addChildElement (new juce::XmlElement (*xml->getChildElement (index)));
        return state;
    };
    for (const auto& state : { reordered ({ 1, 0, 2, 3 }), reordered ({ 2, 3, 1, 0 }), reordered ({ 3, 2, 0, 1 }) })
    {
        TesselAudioProcessor p;
        ASSERT_TRUE (p.restoreStateFromXml (*state)) << childrenOf (*state);
        EXPECT_TRUE (Snapshot (p) == Snapshot (source)) << childrenOf (*state);
        EXPECT_EQ (p.getPlaySettings(), source.getPlaySettings()) << childrenOf (*state);
        // However the children were ordered on loading, a save returns them to the usual order.
        EXPECT_EQ (childrenOf (*stateXml (p)), childrenOf (*xml)) << childrenOf (*state);
    }

    // Two parameter trees, or two kept tables for one slot: which is the sound's cannot be told.
    TesselAudioProcessor p;
    const Snapshot before (p);
    // In turn: two parameter trees, two copies for slot A, two copies for slot B. The last also
    // leaves out Play and slot A's copy, and the repeat alone must be enough for a refusal.
    for (const auto& state : { reordered ({ 0, 1, 0 }), reordered ({ 0, 2, 2, 3 }), reordered ({ 3, 0, 3 }) })
    {
        EXPECT_FALSE (StateCodec::isUsable (*state)) << childrenOf (*state);
        EXPECT_FALSE (p.restoreStateFromXml (*state)) << childrenOf (*state);
        EXPECT_TRUE (Snapshot (p) == before) << childrenOf (*state);
    }
}

TEST (StateFromLinux, TheWindowsFixtureHoldsTheTablesItWasMadeFrom)
{
    // The fixture the Windows build restores under Wine: its table paths are gone everywhere, so its copies play.
    const auto data = juce::File (VORZEL_SOURCE_DIR).getChildFile ("tests/windows/data");
    juce::MemoryBlock blob;
    ASSERT_TRUE (data.getChildFile ("linux-state.bin").loadFileAsData (blob));
    TesselAudioProcessor restored;
    restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    TesselAudioProcessor fromFiles;
    ASSERT_TRUE (fromFiles.loadWavetable (data.getChildFile ("table-a.wav"), 256, 0));
    ASSERT_TRUE (fromFiles.loadWavetable (data.getChildFile ("table-b.wav"), 512, 1));
    for (int slot = 0; slot < 2; ++slot)
    {
        // Stops the test before the next line would follow a null table pointer.
        ASSERT_NE (restored.getSlotTable (slot), nullptr) << slot;
        EXPECT_EQ (restored.getSlotTable (slot)->samples, fromFiles.getSlotTable (slot)->samples) << slot;
    }
}

TEST_F (StateFixture, ADamagedTableCopyLeavesTheSlotAlone)
{
    TesselAudioProcessor source;
    shape (source);
    auto xml = stateXml (source);
    ASSERT_TRUE (tableB.deleteFile());
    auto* copyB = xml->getChildByAttribute ("slot", "B");
    ASSERT_NE (copyB, nullptr);
    // One frame more than the copy holds, so its description no longer matches its data. As
    // beta.wav is deleted too, slot B has nowhere left to get its table from.
    copyB->setAttribute ("numFrames", copyB->getIntAttribute ("numFrames") + 1);

    TesselAudioProcessor p;
    const auto own = tmp.file ("own.wav");
    ASSERT_TRUE (writeWav (own, { sineTable (128, 2) }));
    ASSERT_TRUE (p.loadWavetable (own, 128, 1));
    const auto before = p.getSlotTable (1);
    ASSERT_TRUE (p.restoreStateFromXml (*xml));
    // Compares the table pointers and not the samples: the slot must hold the very same table
    // object, not an equal one loaded anew.
    EXPECT_EQ (p.getSlotTable (1), before);
    EXPECT_EQ (p.getSlotMissingTable (1), "beta.wav");
    EXPECT_EQ (p.getSlotFileName (0), "alpha") << "the other slot's file is still there";
}

TEST_F (StateFixture, StateWithoutChildStillRefreshesCurves)
{
    TesselAudioProcessor p;
    setParam (p, "gain", 0.3f);
    // Changes the curve directly and leaves the parameter behind it alone. The restore has to copy
    // the parameter's value over the 0.77 even though the state brings no parameters.
    p.curvePoints (false)[4].store (0.77f); // out of step with its parameter
    juce::XmlElement bare ("VorzelState");
    EXPECT_TRUE (p.restoreStateFromXml (bare));
    EXPECT_NEAR (p.getParamValue (Param::gain), 0.3f, 1.0e-6f);
    EXPECT_EQ (p.curvePoints (false)[4].load(), p.parameterState().getRawParameterValue ("evoPoint_04")->load());

    juce::XmlElement withText ("VorzelState");
    // Text is a child node too, so the root is not empty here, yet it holds no parameter tree.
    // Gain must stay at 0.3.
    withText.addTextElement ("just text");
    EXPECT_TRUE (p.restoreStateFromXml (withText));
    EXPECT_NEAR (p.getParamValue (Param::gain), 0.3f, 1.0e-6f);
}

TEST_F (StateFixture, MalformedHostStateChangesNothing)
{
    TesselAudioProcessor p;
    shape (p);
    const Snapshot before (p);
    const auto good = hostState (p);

    // Builds a host blob around any text. The byte count in the header is the true one unless a
    // claimed value is given, which is how the cases with a wrong count are made.
    auto blob = [] (const juce::String& text, std::optional<int> claimed = {})
    {
        juce::MemoryBlock m;
        juce::MemoryOutputStream out (m, false);
        out.write ("VC2!", 4);
        out.writeInt (claimed.value_or (static_cast<int> (text.getNumBytesAsUTF8())));
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return m;
    };
    const auto deep = juce::String::repeatedString ("<a>", 100000);

    auto xmlText = stateXml (p)->toString (juce::XmlElement::TextFormat().singleLine());
    const auto withNan = xmlText.replace ("id=\"gain\" value=\"0.25\"", "id=\"gain\" value=\"nan\"");
    // Makes sure the replacement found its target. If the saved text ever looked different, the
    // case would be the valid state and would test nothing.
    ASSERT_NE (withNan, xmlText);
    const auto withInf = xmlText.replace ("id=\"gain\" value=\"0.25\"", "id=\"gain\" value=\"inf\"");

    std::vector<juce::MemoryBlock> cases;
    cases.push_back ({});                                           // empty
    // A bare header: it announces one byte of text and ends there.
    cases.push_back (juce::MemoryBlock ("VC2!\x01\0\0\0", 8));      // 8 bytes only
    cases.push_back (juce::MemoryBlock ("XYZ!\x05\0\0\0<a/>", 12)); // wrong magic
    cases.push_back (blob ("<VorzelState activeSlot=\"3\"/>", 0));  // count of 0
    cases.push_back (blob ("<VorzelState activeSlot=\"3\"/>", -5)); // negative count
    cases.push_back (blob ("<VorzelState activeSlot=\"3\"", 9999)); // truncated text, count past the end
    cases.push_back (blob ("this is not xml at all"));
    cases.push_back (blob (deep)); // nesting bomb
    cases.push_back (
        blob ("<!DOCTYPE x [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><VorzelState activeSlot=\"&b;\"/>"));
    cases.push_back (blob (withNan));
    cases.push_back (blob (withInf));
    // The framework's restore reads every child with an id, whatever its tag.
    const auto edited = [&xmlText] (const char* from, const char* to)
    {
        const auto text = xmlText.replace (from, to);
        EXPECT_NE (text, xmlText) << from;
        return text;
    };
    const auto* gainEntry = "<PARAM id=\"gain\" value=\"0.25\"/>";
    cases.push_back (blob (edited (gainEntry, "<X id=\"gain\" value=\"nan\"/>")));
    // The bad value comes first and a good entry with the same id follows, so looking only at the
    // last entry, or only at PARAM tags, would miss it.
    cases.push_back (blob (edited (gainEntry, "<X id=\"gain\" value=\"nan\"/><PARAM id=\"gain\" value=\"0.25\"/>")));
    cases.push_back (blob (edited (gainEntry, "<PARAM id=\"gain\" value=\"1e39\"/>"))); // infinite as a float
    cases.push_back (blob (edited (gainEntry, "<PARAM id=\"gain\" value=\"0.25\" value=\"0.9\"/>")));
    cases.push_back (blob ("<VorzelState><?a?>x</VorzelState>")); // the framework's parser never returns on this
    cases.push_back (blob ("<!--" + juce::String::repeatedString ("</a>", 50000) + "-->" + deep)); // hides its nesting
    {
        juce::MemoryBlock badUtf8 = blob ("<VorzelState activeSlot=\"3\"/>");
        // The header takes eight bytes, so these two fall on the third and fourth character of the
        // text. 0xC3 needs a continuation byte after it, and 0x28 is not one.
        static_cast<char*> (badUtf8.getData())[10] = static_cast<char> (0xC3);
        static_cast<char*> (badUtf8.getData())[11] = static_cast<char> (0x28);
        cases.push_back (badUtf8);
    }
    {
        juce::MemoryBlock truncated (good.getData(), good.getSize() / 2); // a cut-off copy of real state
        cases.push_back (truncated);
    }

    // One processor takes all the cases in turn and is compared with the same first Snapshot, so a
    // small change left by an earlier case would be caught as well.
    for (size_t i = 0; i < cases.size(); ++i)
    {
        p.setStateInformation (cases[i].getData(), static_cast<int> (cases[i].getSize()));
        EXPECT_TRUE (Snapshot (p) == before) << "case " << i;
    }
}

TEST_F (StateFixture, MalformedPresetFilesChangeNothing)
{
    TesselAudioProcessor p;
    shape (p);
    const Snapshot before (p);

    const auto good = tmp.file ("good.vorsl");
    ASSERT_TRUE (p.savePresetFile (good));
    // The broken presets below are mostly made from this valid text by one replacement, so that
    // one change has to account for the refusal.
    const auto text = good.loadFileAsString();

    struct Case
    {
        const char* name;
        juce::String content;
    };
    const Case cases[] = {
        { "empty", "" },
        { "text", "hello" },
        { "truncated", text.substring (0, text.length() / 2) },
        { "wrong tag", text.replace ("VorzelState", "VorselState") },
        { "nan value", text.replace ("value=\"0.25\"", "value=\"nan\"") },
        { "entities", "<!DOCTYPE x [<!ENTITY a \"a\">]><VorzelState activeSlot=\"&a;\"/>" },
        { "nan under another tag", text.replace ("<PARAM id=\"gain\" value=\"0.25\"/>", "<Gain id=\"gain\" value=\"nan\"/>") },
        { "two values", text.replace ("value=\"0.25\"", "value=\"0.25\" value=\"0.9\"") },
        { "processing instruction", text.replace ("<Parameters>", "<Parameters><?x?>") },
        { "comment", text.replace ("<Parameters>", "<Parameters><!-- note -->") },
    };
    for (const auto& c : cases)
    {
        // Fails if a replacement matched nothing, since the case would then be the good preset
        // itself.
        EXPECT_NE (c.content, text) << c.name;
        const auto f = tmp.file (juce::String (c.name).replace (" ", "_") + ".vorsl");
        f.replaceWithText (c.content);
        EXPECT_FALSE (p.loadPresetFile (f)) << c.name;
        EXPECT_TRUE (Snapshot (p) == before) << c.name;
    }
    EXPECT_FALSE (p.loadPresetFile (tmp.file ("does-not-exist.vorsl")));
    EXPECT_FALSE (p.loadPresetFile (tmp.folder));

    juce::MemoryBlock binary;
    // Writes 4096 bytes that run through the byte values over and over, zero bytes included, so
    // the file is neither XML nor proper text.
    for (int i = 0; i < 4096; ++i)
        binary.append (&i, 1);
    const auto bin = tmp.file ("binary.vorsl");
    bin.replaceWithData (binary.getData(), binary.getSize());
    EXPECT_FALSE (p.loadPresetFile (bin));
    EXPECT_TRUE (Snapshot (p) == before);
    // The good preset still loads after all the refusals, so they were due to the files and not to
    // a processor that had stopped accepting any.
    EXPECT_TRUE (p.loadPresetFile (good));
}

TEST_F (StateFixture, FailedSaveKeepsThePreviousPreset)
{
    TesselAudioProcessor p;
    shape (p);
    const auto preset = tmp.file ("keep.vorsl");
    ASSERT_TRUE (p.savePresetFile (preset));
    const auto original = preset.loadFileAsString();
    // Makes the next save differ from the file on disk; otherwise an overwritten preset would look
    // the same as a kept one.
    setParam (p, "gain", 0.9f);

    // A file-size limit makes the write fail part-way, as a full disk would (this also holds for root).
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // By default this signal would end the process at the limit. Ignored, it lets the write
        // return an error, which the save then has to notice and report.
        std::signal (SIGXFSZ, SIG_IGN);
        // Set in the child only, because the lowered hard limit could not in general be raised
        // again in the process that runs the remaining tests.
        const rlimit limit { 512, 512 };
        setrlimit (RLIMIT_FSIZE, &limit);
        // Leaves without running destructors or the test framework's exit code, so the child
        // cannot clean up the temporary folder the parent still uses. The exit code is inverted: 0
        // means that the save reported failure.
        _exit (p.savePresetFile (preset) ? 1 : 0);
    }
    int status = 0;
    waitpid (child, &status, 0);
    // An exit code exists only if the child ended normally; a crash or a signal during the save
    // fails here.
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "the save reports failure";
    EXPECT_EQ (preset.loadFileAsString(), original);

    // Unwritable location: the parent is a regular file.
    const auto blocker = tmp.file ("not-a-folder");
    blocker.replaceWithText ("x");
    EXPECT_FALSE (p.savePresetFile (blocker.getChildFile ("x.vorsl")));

    // A folder (empty or not) or a FIFO at the path is never replaced by a preset.
    const auto folder = tmp.file ("a-folder.vorsl");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_FALSE (p.savePresetFile (folder));
    EXPECT_TRUE (folder.isDirectory());
    const auto fifo = tmp.file ("pipe.vorsl");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (p.savePresetFile (fifo));
    // The word struct is needed because a function named stat exists as well and would hide the
    // type.
    struct stat info
    {
    };
    EXPECT_TRUE (stat (fifo.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode));
}

TEST (PresetFolder, UsedOnlyWhenItExists)
{
    TempFolder home;
    const char* oldHome = std::getenv ("HOME");
    // Copied into a string at once, since the pointer from getenv need not survive the setenv call
    // that follows.
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    const auto documents = home.folder.getChildFile ("Documents");
    documents.createDirectory();

    // Without the subfolder the answer is the documents folder itself, and asking must not create
    // the subfolder as a side effect.
    EXPECT_EQ (TesselAudioProcessor::getPresetFolder(), documents);
    EXPECT_FALSE (documents.getChildFile ("Vorsel Presets").exists()) << "never created by the program";
    documents.getChildFile ("Vorsel Presets").createDirectory();
    EXPECT_EQ (TesselAudioProcessor::getPresetFolder(), documents.getChildFile ("Vorsel Presets"));

    // The environment belongs to the whole process, so tests that run later would otherwise look
    // for their home in the temporary folder.
    setenv ("HOME", savedHome.c_str(), 1);
}
