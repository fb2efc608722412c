// An oscillator strip on its own: LOAD's wavetable loads with the cycle size in the field, failures, and what it shows
// of the table its oscillator holds.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include "tools/factory/WavetableWavFile.h"

#include <limits>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
// Two strips on a processor without an editor around them. The declaration order matters: the
// processor and the look-and-feel are built before the strips that refer to them and destroyed
// after them.
struct StripFixture : ::testing::Test
{
    StripFixture()
    {
        // Gives the strips the size they have in the editor, because the display comparison
        // further down needs a real area to draw.
        for (int slot = 0; slot < 2; ++slot)
            strip (slot).setBounds (layout::stripBounds (layout::strips[static_cast<size_t> (slot)]));
    }

    // Slot 1 is B and any other number is A; there is no range check.
    OscillatorStrip& strip (int slot) { return slot == 1 ? stripB : stripA; }

    /** Loads a file as LOAD's chooser hands it over, and waits for the result. */
    void load (int slot, const juce::File& file)
    {
        // loadWavetable returns before the result is in, so checks made without the wait below
        // would still see the old state.
        strip (slot).loadWavetable (file);
        finishBackgroundLoads (processor);
    }

    // The sample count decides the frames a test gets: 4096 samples at a cycle of 1024 make 4
    // frames.
    juce::File writeSine (const juce::String& fileName, int numSamples)
    {
        const auto file = temp.file (fileName);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE (writeWav (file, { sineTable (numSamples, 1) }));
        return file;
    }

    juce::File writeText (const juce::String& fileName, const juce::String& text)
    {
        const auto file = temp.file (fileName);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    TesselAudioProcessor processor;
    VorselLookAndFeel lookAndFeel; // before the strips, which draw with it
    OscillatorStrip stripA { processor, 0, lookAndFeel };
    OscillatorStrip stripB { processor, 1, lookAndFeel };
    TempFolder temp;
};
} // namespace

TEST_F (StripFixture, TheFieldAsksForWhatWasTypedAndForItsDefaultWhenItHoldsNoNumber)
{
    struct Case
    {
        const char* field;
        int requested;
    };
    // A number below the shortest frame is asked for as typed: the loader raises it, as it does for any request.
    const Case cases[] = { { "2048", 2048 },
                           { "1024", 1024 },
                           { "16", 16 },
                           { "15", 15 },
                           { "8", 8 },
                           { "0", 0 },
                           { "", 2048 },
                           { "abc", 2048 },
                           { "12ab", 2048 },
                           { "999999", 999999 },
                           { "99999999999", std::numeric_limits<int>::max() } };
    for (const auto& c : cases)
    {
        // setText bypasses the filter for typed characters, so the field can hold letters or
        // eleven digits here.
        stripA.getCycleSizeEditor().setText (c.field, false);
        // "0" is a number and stays 0, whereas "12ab" counts as no number at all and gives 2048,
        // not 12. Eleven nines are beyond an int, and the request stops at its largest value
        // instead of wrapping round.
        EXPECT_EQ (stripA.requestedCycleSize(), c.requested) << "field '" << c.field << "'";
    }
}

TEST_F (StripFixture, LoadReadsTheFieldWhenTheFileArrivesAndTheLoaderRaisesShortFrames)
{
    // 4096 is a multiple of each cycle size below, so the frame count comes out whole: 256 frames
    // at 16, 4 at 1024 and 2 at 2048.
    const auto file = writeSine ("saw.wav", 4096);
    struct Case
    {
        const char* field;
        int expectedCycle;
    };
    // Below 16 the loader raises the size to its shortest frame; an empty or unreadable field asks for 2048.
    for (const auto& c : { Case { "8", 16 }, Case { "0", 16 }, Case { "15", 16 }, Case { "16", 16 }, Case { "", 2048 },
                           Case { "abc", 2048 }, Case { "1024", 1024 } })
    {
        stripA.getCycleSizeEditor().setText (c.field, false);
        load (0, file);
        EXPECT_EQ (processor.getSlotCycleSize (0), c.expectedCycle) << "field '" << c.field << "'";
        EXPECT_EQ (processor.getSlotNumFrames (0), 4096 / c.expectedCycle) << "field '" << c.field << "'";
        // The field keeps what was typed even when the loader used another size: "8" stays "8"
        // while the slot holds cycles of 16.
        EXPECT_EQ (stripA.getCycleSizeEditor().getText(), c.field);
        EXPECT_EQ (stripA.getFileNameLabel().getText(), "saw");
    }
    // All loads went to slot 0, so the other slot and its strip must still be empty.
    EXPECT_FALSE (processor.isSlotLoaded (1));
    EXPECT_EQ (stripB.getFileNameLabel().getText(), "No file loaded");
}

TEST_F (StripFixture, OversizedCycleGivesOneWholeFileFrameAndKeepsTheField)
{
    // The request exceeds the 50000 samples in the file, so the cycle shrinks to the whole file
    // and makes a single frame. The display's text shows the size in use, the field the one asked
    // for.
    stripB.getCycleSizeEditor().setText ("999999", false);
    load (1, writeSine ("long.wav", 50000));
    EXPECT_EQ (processor.getSlotNumFrames (1), 1);
    EXPECT_EQ (processor.getSlotCycleSize (1), 50000);
    EXPECT_EQ (stripB.getCycleSizeEditor().getText(), "999999");
    EXPECT_EQ (stripB.getFileNameLabel().getText(), "long");
    EXPECT_EQ (stripB.getDisplay().getSizeText(), "1 fr  50000 smp");
}

TEST_F (StripFixture, CancelledOrMissingWavetableChangesNothing)
{
    // An empty File stands for a chooser closed without a choice.
    load (0, juce::File());
    load (0, temp.file ("not-there.wav"));
    EXPECT_FALSE (processor.isSlotLoaded (0));
    // The label keeps its first text: neither case counts as a failed load, which would read "Load
    // failed!".
    EXPECT_EQ (stripA.getFileNameLabel().getText(), "No file loaded");
}

TEST_F (StripFixture, FailedWavetableLoadSaysSoAndKeepsThePreviousTable)
{
    // 1024 samples at a cycle of 256 give the 4 frames that the display must still report after
    // the failures.
    stripB.getCycleSizeEditor().setText ("256", false);
    load (1, writeSine ("good.wav", 1024));
    ASSERT_EQ (stripB.getFileNameLabel().getText(), "good");
    // Drawn before the failures, as the reference for the pixel comparison.
    const auto before = renderComponent (stripB.getDisplay());

    struct Case
    {
        const char* fileName;
        juce::String content;
    };
    for (const auto& c :
         { Case { "broken.wav", "RIFF\x10\0\0\0WAVEjunk" }, Case { "noise.wav", juce::String::repeatedString ("x", 5000) } })
    {
        load (1, writeText (c.fileName, c.content));
        EXPECT_EQ (stripB.getFileNameLabel().getText(), "Load failed!") << c.fileName;
        // The processor still names the table it holds while the label reports the failure, so the
        // two differ on purpose until the next load.
        EXPECT_EQ (processor.getSlotFileName (1), "good");
        EXPECT_EQ (stripB.getDisplay().getSizeText(), "4 fr  256 smp");

        // The display still draws the previous table exactly as before.
        const auto after = renderComponent (stripB.getDisplay());
        // Counting the differing pixels gives one failure with a number instead of one for each
        // pixel.
        int differing = 0;
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
                differing += after.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << c.fileName;
    }

    // A later good load shows its name again.
    load (1, writeSine ("better.wav", 512));
    EXPECT_EQ (stripB.getFileNameLabel().getText(), "better");
}

TEST_F (StripFixture, ALaterLoadSupersedesAnEarlierOneInTheName)
{
    const auto first = writeSine ("first.wav", 2048);
    const auto second = writeSine ("second.wav", 2048);
    stripA.loadWavetable (first);
    stripA.loadWavetable (second);
    // Checked before the wait, while the results are still outstanding. The label must show
    // neither file's name at this point.
    EXPECT_EQ (stripA.getFileNameLabel().getText(), "Loading...");
    finishBackgroundLoads (processor);
    // The later request wins in the processor as well as in the label, so both name the same
    // table.
    EXPECT_EQ (processor.getSlotFileName (0), "second");
    EXPECT_EQ (stripA.getFileNameLabel().getText(), "second");
}

TEST_F (StripFixture, ADroppedTableBringsItsTaggedCycleSizeIntoTheField)
{
    struct Case
    {
        const char* field;
        bool tagged;
        int expectedCycle;
        const char* fieldAfter;
    };
    // Untagged files use the field, and the field stays as typed even where 8 is raised to 16. In
    // the tagged file 512 overrides the 100 in the field, and the field is rewritten to match the
    // table.
    for (const auto& c : { Case { "256", false, 256, "256" }, Case { "8", false, 16, "8" }, Case { "100", true, 512, "512" } })
    {
        SCOPED_TRACE (::testing::Message() << "field '" << c.field << "', tagged " << c.tagged);
        const auto file = temp.file (c.tagged ? "tagged.wav" : "plain.wav");
        if (c.tagged)
            ASSERT_TRUE (factory::writeWavetableWav (file, sineTable (512, 8), 512));
        else
            ASSERT_TRUE (writeWav (file, { sineTable (4096, 1) }));

        // Set before the drop, because an untagged file is cut by the number found here.
        stripB.getCycleSizeEditor().setText (c.field, false);
        stripB.loadDroppedWavetable (file);
        finishBackgroundLoads (processor);
        EXPECT_EQ (processor.getSlotCycleSize (1), c.expectedCycle);
        EXPECT_EQ (stripB.getFileNameLabel().getText(), file.getFileNameWithoutExtension());
        EXPECT_EQ (stripB.getCycleSizeEditor().getText(), c.fieldAfter);
    }
}

TEST_F (StripFixture, AStripGoingAwayWithALoadInFlightLeavesTheResultToTheProcessor)
{
    auto strip = std::make_unique<OscillatorStrip> (processor, 0, lookAndFeel);
    strip->loadWavetable (writeSine ("orphan.wav", 2048));
    // The strip is destroyed before its load has been waited for, so the finishing load must reach
    // the processor without touching the strip.
    strip.reset();
    finishBackgroundLoads (processor);
    EXPECT_EQ (processor.getSlotFileName (0), "orphan");
}

TEST_F (StripFixture, ShowsWhatItsOscillatorHolds)
{
    // Loads straight into slot 1 with a cycle of 512, past the strips, so they have to be told
    // through showSlot to take up the change.
    ASSERT_TRUE (processor.loadWavetable (writeSine ("held.wav", 2048), 512, 1));
    // Deliberately different from the 512 of the table, so that the check below can tell an
    // updated field from an untouched one.
    stripB.getCycleSizeEditor().setText ("777", false);
    stripA.getCycleSizeEditor().setText ("333", false);
    for (int slot = 0; slot < 2; ++slot)
        strip (slot).showSlot();

    // An empty slot says so and keeps what was typed; a loaded one names its table and its cycle size.
    EXPECT_EQ (stripA.getFileNameLabel().getText(), "No file loaded");
    EXPECT_EQ (stripA.getCycleSizeEditor().getText(), "333");
    EXPECT_EQ (stripB.getFileNameLabel().getText(), "held");
    EXPECT_EQ (stripB.getCycleSizeEditor().getText(), "512");

    // A new strip shows the same from the start.
    OscillatorStrip fresh (processor, 1, lookAndFeel);
    EXPECT_EQ (fresh.getFileNameLabel().getText(), "held");
    EXPECT_EQ (fresh.getCycleSizeEditor().getText(), "512");
}

TEST_F (StripFixture, ItsControlsReadLeftToRightAndTheStripItselfIsNoStop)
{
    // Copies the order into a vector of const pointers, so that it can be compared with the
    // expected lists in one step.
    const auto order = [] (OscillatorStrip& strip)
    {
        const auto components = strip.readingOrder();
        return std::vector<const juce::Component*> (components.begin(), components.end());
    };
    // The order follows the positions on the surface: the top row from left to right and then the
    // display under it. That is why B starts with its file name and has LOAD just before the
    // display.
    const std::vector<const juce::Component*> expectedA { &stripA.getLoadButton(),
                                                          &findControl<juce::Label> (stripA, "cycleCaption"),
                                                          &stripA.getCycleSizeEditor(), &stripA.getFileNameLabel(),
                                                          &stripA.getDisplay() };
    const std::vector<const juce::Component*> expectedB { &stripB.getFileNameLabel(),
                                                          &findControl<juce::Label> (stripB, "cycleCaption"),
                                                          &stripB.getCycleSizeEditor(), &stripB.getLoadButton(),
                                                          &stripB.getDisplay() };
    EXPECT_EQ (order (stripA), expectedA);
    EXPECT_EQ (order (stripB), expectedB);

    for (auto* strip : { &stripA, &stripB })
    {
        // An ignored handler keeps the strip itself out of what a screen reader stops at, while
        // its controls stay reachable.
        EXPECT_TRUE (strip->createAccessibilityHandler()->isIgnored());
        EXPECT_FALSE (strip->getWantsKeyboardFocus());
        // A right-click on its bare parts opens the editor's menu; its controls take their own clicks.
        bool onItself = true, onChildren = false;
        // Both flags are filled by reference. They start as the opposite of what is expected, so a
        // call that left them alone would fail.
        strip->getInterceptsMouseClicks (onItself, onChildren);
        EXPECT_FALSE (onItself);
        EXPECT_TRUE (onChildren);
    }
}
