// The editor window: size, drawing, knob placement and bindings, top-bar toggles.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include <map>
#include <set>
#include <thread>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
// Both colours carry full alpha (0xFF), so a rendered pixel can be compared with them directly.
// The helper `over` below is for the translucent ones.
const juce::Colour pink (0xFFFF6EC7);
const juce::Colour blue (0xFF6EC6FF);

/** A translucent colour drawn over `below`. */
juce::Colour over (juce::Colour below, juce::Colour colour)
{
    // The order matters: the receiver is the background and the argument lies on top. With alpha
    // 0x22 (34 of 255, about 13 %), white over a channel of 16 gives 16 + 239 * 34 / 255, about
    // 48.
    return below.overlaidWith (colour);
}

// One framed section as the layout tests expect it. The placement test reads the column of a knob
// from its index in the list, so a new knob needs both its place in the list and 70 more pixels of
// panel width.
struct PanelCase
{
    // Used twice: to find the section's label and as the text that label must show.
    const char* title;
    juce::Rectangle<int> panel;
    // Left to right, as index k stands for the column at 70 * k from the panel's left edge.
    std::vector<const char*> parameterIds;
};

// Which knobs each framed section holds, and where the panel is.
const std::vector<PanelCase> panelCases {
    { "WAVETABLE", { 12, 52, 70, 114 }, { "gain" } },
    { "EVOLUTION", { 82, 52, 350, 114 }, { "evoTime", "evoLFORate", "evoLFODepth", "posLFORate", "posLFODepth" } },
    { "PITCH", { 432, 52, 420, 114 }, { "detune", "pitchLFO", "pitchLFORate", "pitchEnvAmt", "pitchEnvAtt", "pitchEnvDec" } },
    { "OSC 1 ENVELOPE", { 12, 176, 280, 114 }, { "attack", "decay", "sustain", "release" } },
    { "CHARACTER", { 292, 176, 140, 114 }, { "bitCrush", "grit" } },
    { "SCAN", { 432, 176, 140, 114 }, { "scanStyle", "jumpProb" } },
    { "FILTER", { 572, 176, 280, 114 }, { "filterFreq", "filterQ", "filterEnvAmt", "filterLFODep" } },
    { "OSC 2 ENVELOPE", { 12, 300, 280, 114 }, { "attack2", "decay2", "sustain2", "release2" } },
    { "OCTAVE", { 292, 300, 140, 114 }, { "octaveA", "octaveB" } },
    { "GLIDE", { 432, 300, 140, 114 }, { "glide", "mono" } },
    { "FILTER ENVELOPE", { 572, 300, 280, 114 }, { "filterAtt", "filterDec", "filterSus", "filterRel" } },
    { "STEREO", { 12, 424, 350, 114 }, { "spread", "stereoWidth", "uniDetune", "stereoPhase", "oscMix" } },
    { "FX",
      { 362, 424, 490, 114 },
      { "chorusRate", "chorusDepth", "ringMod", "reverbSize", "reverbDamp", "reverbWet", "noiseLevel" } },
};
} // namespace

TEST_F (EditorFixture, OpensAtItsFixedSizeWithControlsInPlace)
{
    // The literal sizes below all assume this window size, so a failure here usually explains the
    // ones that follow.
    EXPECT_EQ (editor.getWidth(), 1190);
    EXPECT_EQ (editor.getHeight(), 680);

    // Curve editors fill the right column up to x = 1178; SAVE, LOAD B and display B end at x = 1168.
    EXPECT_EQ (editor.getCurveEditor (0).getBounds(), juce::Rectangle<int> (866, 52, 312, 238));
    // The two curve editors line up with the knob rows: the first ends at 52 + 238 = 290, where
    // the second row of panels ends, and the second ends at 300 + 238 = 538, the bottom of the
    // last row (424 + 114).
    EXPECT_EQ (editor.getCurveEditor (1).getBounds(), juce::Rectangle<int> (866, 300, 312, 238));
    EXPECT_EQ (findControl<juce::TextButton> (editor, "savePreset").getRight(), 1168);
    // A component's own getBounds is relative to its parent, so controls inside a strip are
    // measured with surfaceBounds to compare them in editor coordinates.
    EXPECT_EQ (surfaceBounds (editor.getStrip (1).getLoadButton()).getRight(), 1168);
    EXPECT_EQ (surfaceBounds (editor.getStrip (1).getDisplay()), juce::Rectangle<int> (596, 586, 572, 82));
    // Display A ends at 12 + 572 = 584 and display B starts at 596. The painting test samples the
    // bare background in this 12-pixel gap.
    EXPECT_EQ (surfaceBounds (editor.getStrip (0).getDisplay()), juce::Rectangle<int> (12, 586, 572, 82));
    EXPECT_EQ (findControl<juce::TextButton> (editor, "loadPreset").getBounds(), juce::Rectangle<int> (1034, 9, 64, 26));

    EXPECT_EQ (presetNameLabel (editor).getText(), "- init -");
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (editor.getStrip (slot).getFileNameLabel().getText(), "No file loaded");
        EXPECT_EQ (editor.getStrip (slot).getCycleSizeEditor().getText(), "2048");
    }

    // The buttons stand 6 pixels apart: 200 + 72 + 6 = 278, and so on. The last one is 84 wide for
    // its longer text. The second pair of braces is for the plain array inside std::array.
    const std::array<juce::Rectangle<int>, 4> toggleBounds {
        { { 200, 9, 72, 26 }, { 278, 9, 72, 26 }, { 356, 9, 72, 26 }, { 434, 9, 84, 26 } }
    };
    const std::array<const char*, 4> toggleTexts { "INTERP", "PV FILT", "VEL>FRM", "EVO CARRY" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (toggleButton (editor, i).getBounds(), toggleBounds[static_cast<size_t> (i)]);
        EXPECT_EQ (toggleButton (editor, i).getButtonText(), toggleTexts[static_cast<size_t> (i)]);
    }

    // A title is inset 5 from the left and 2 from the top and runs to the panel's right edge:
    // WAVETABLE at (12, 52) with width 70 gives (17, 54, 65, 14). It ends 16 below the panel's
    // top, 2 above the knobs.
    for (const auto& section : panelCases)
    {
        const auto& label = findControl<juce::Label> (editor, section.title);
        const auto& panel = section.panel;
        EXPECT_EQ (label.getText(), section.title);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (panel.getX() + 5, panel.getY() + 2, panel.getWidth() - 5, 14));
        EXPECT_EQ (label.findColour (juce::Label::textColourId), pink);
    }
}

TEST_F (EditorFixture, EveryStripControlSitsInPlaceOnTheSurface)
{
    // B mirrors A: its file name comes first and LOAD B last.
    struct Case
    {
        int slot;
        juce::Rectangle<int> loadButton, cycleCaption, cycleField, fileName, display;
    };
    // The mirroring is not exact. A leaves gaps of 8, 4 and 8 between its controls, B leaves 4
    // throughout, so B's file name is 380 wide against A's 372. Both rows span the full width of
    // their display, 12 to 584 and 596 to 1168.
    const Case cases[] = {
        { 0, { 12, 550, 84, 28 }, { 104, 554, 40, 20 }, { 148, 550, 56, 28 }, { 212, 554, 372, 20 }, { 12, 586, 572, 82 } },
        { 1, { 1084, 550, 84, 28 }, { 980, 554, 40, 20 }, { 1024, 550, 56, 28 }, { 596, 554, 380, 20 }, { 596, 586, 572, 82 } },
    };
    for (const auto& c : cases)
    {
        // Adds the slot number to a failure message, since both strips run through the same
        // checks.
        SCOPED_TRACE (c.slot);
        auto& strip = editor.getStrip (c.slot);
        EXPECT_EQ (surfaceBounds (strip.getLoadButton()), c.loadButton);
        EXPECT_EQ (surfaceBounds (findControl<juce::Label> (strip, "cycleCaption")), c.cycleCaption);
        EXPECT_EQ (surfaceBounds (strip.getCycleSizeEditor()), c.cycleField);
        EXPECT_EQ (surfaceBounds (strip.getFileNameLabel()), c.fileName);
        EXPECT_EQ (surfaceBounds (strip.getDisplay()), c.display);
        // isVisible tells the component's own flag, so this holds although the test puts no window
        // on the screen.
        EXPECT_TRUE (strip.isVisible());
    }
}

TEST_F (EditorFixture, CycleSizeFieldsTakeAtMostSixDigits)
{
    auto& field = editor.getStrip (0).getCycleSizeEditor();
    // The field starts out with "2048", which would use up four of the six digits, so it is
    // emptied first.
    field.setText ({}, false);
    // insertTextAtCaret goes through the field's input filter, as typing does, while setText does
    // not. Dropping the letter, the minus and the point leaves 1234567, and the limit then cuts
    // the 7. If the length were cut before the characters were filtered, only 123 would remain.
    field.insertTextAtCaret ("12a-3.4567");
    EXPECT_EQ (field.getText(), "123456");
}

TEST_F (EditorFixture, KnobsSitInTheirSectionsAndDriveTheirParameters)
{
    // A few positions written out: (12 + 70 * column, row y).
    const std::map<juce::String, juce::Rectangle<int>> spotChecks {
        { "gain", { 12, 70, 70, 80 } },           { "pitchEnvDec", { 782, 70, 70, 80 } }, { "filterAtt", { 572, 318, 70, 80 } },
        { "filterLFODep", { 782, 194, 70, 80 } }, { "mono", { 502, 318, 70, 80 } },       { "noiseLevel", { 782, 442, 70, 80 } },
    };

    std::map<juce::String, juce::Rectangle<int>> knobBoundsById;
    for (auto* knob : allKnobs (editor))
    {
        EXPECT_TRUE (knob->isVisible());
        // emplace reports false when the key is already there, so two knobs bound to the same
        // parameter fail here and don't silently overwrite each other.
        EXPECT_TRUE (knobBoundsById.emplace (knob->getParameterId(), surfaceBounds (*knob)).second)
            << "duplicate " << knob->getParameterId();
    }
    ASSERT_EQ (knobBoundsById.size(), 48u);
    EXPECT_EQ (knobFor (editor, "gain").getLabel().getText(), "Gain");
    EXPECT_EQ (knobFor (editor, "scanStyle").getLabel().getText(), "Scan Dir");
    EXPECT_EQ (knobFor (editor, "noiseLevel").getLabel().getText(), "Noise");

    // These written-out positions don't depend on the formula used further down, so a wrong
    // formula can't hide behind itself.
    for (const auto& [id, bounds] : spotChecks)
        EXPECT_EQ (knobBoundsById.at (id), bounds) << id;

    // A set, so an id listed in two sections counts once. Each placed id must also be among the 48
    // knobs found above, so 48 placed ids mean that no knob is left without a section.
    std::set<juce::String> placed;
    for (const auto& section : panelCases)
    {
        for (size_t k = 0; k < section.parameterIds.size(); ++k)
        {
            const juce::String id (section.parameterIds[k]);
            // Stops the test with the id's name; without it, the `at` on the next line would throw
            // for an unknown id.
            ASSERT_TRUE (knobBoundsById.count (id)) << id;
            const auto bounds = knobBoundsById.at (id);
            // For pitchEnvDec, k is 5 in a panel at x = 432: 432 + 350 = 782, the value in the
            // spot checks.
            EXPECT_EQ (bounds.getX(), section.panel.getX() + 70 * static_cast<int> (k)) << id;
            EXPECT_EQ (bounds.getY(), section.panel.getY() + 18) << id;
            // A knob is 80 high and starts 18 down, which leaves 16 of the panel's 114 below it.
            // Horizontally the panels are exactly as wide as their knobs, so one column too many
            // falls outside.
            EXPECT_TRUE (section.panel.contains (bounds)) << id << " outside " << section.title;
            placed.insert (id);
        }
    }
    EXPECT_EQ (placed.size(), 48u);

    // Every knob is bound: turning it to its end moves its own parameter to the top of its range.
    for (const auto& spec : layout::knobs)
    {
        auto& knob = knobFor (editor, spec.parameterId);
        auto* parameter = processor.parameterState().getParameter (knob.getParameterId());
        ASSERT_NE (parameter, nullptr) << knob.getParameterId();
        // With a synchronous notification the slider's listeners have run when setValue returns,
        // so the parameter can be read on the next line without running the message queue.
        knob.getSlider().setValue (knob.getSlider().getMaximum(), juce::sendNotificationSync);
        // The slider works in the parameter's own units, so the expected value is the normalised
        // 1.0 converted back into the parameter's range.
        EXPECT_FLOAT_EQ (rawValue (processor, knob.getParameterId()), parameter->convertFrom0to1 (1.0f)) << knob.getParameterId();

        // The knob splits into a 64-high slider and a 16-high caption.
        EXPECT_EQ (knob.getSlider().getBounds(), juce::Rectangle<int> (0, 0, 70, 64));
        EXPECT_EQ (knob.getLabel().getBounds(), juce::Rectangle<int> (0, 64, 70, 16));
    }
}

TEST_F (EditorFixture, PaintsBackgroundBarsPanelsAndScanLines)
{
    const auto image = renderComponent (editor);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const int w = editor.getWidth();
    const int h = editor.getHeight();

    // Edge bars run from pink at the left to blue at the right, top and bottom.
    for (const int y : { 0, 2, h - 3, h - 1 })
    {
        EXPECT_TRUE (coloursNear (pixels.getPixelColour (0, y), pink)) << "y " << y;
        EXPECT_TRUE (coloursNear (pixels.getPixelColour (w - 1, y), blue)) << "y " << y;
    }

    // Bare background between the two wavetable displays: the diagonal gradient from 0xFF120820 to 0xFF051030.
    {
        const int x = 590, y = 620; // not on a scan line
        // The point's projection onto the window's diagonal, as a fraction of its length: 0 at the
        // top left and 1 at the bottom right. Here it is (590 * 1190 + 620 * 680) / (1190² +
        // 680²), about 0.60. The casts to double avoid an integer division, which would give 0.
        const double t = (double (x) * w + double (y) * h) / (double (w) * w + double (h) * h);
        const auto expected = juce::Colour (0xFF120820).interpolatedWith (juce::Colour (0xFF051030), static_cast<float> (t));
        EXPECT_TRUE (coloursNear (pixels.getPixelColour (x, y), expected, 2));
    }

    // A panel is a 0x22FFFFFF wash over the background: compare a point inside the WAVETABLE panel with one just below it.
    {
        // The panel ends at y = 166 and the next row starts at 176, so y = 170 is bare background,
        // while y = 161 is inside the panel and below the knob, which ends at 150. Both rows leave
        // a remainder of 2 when divided by 3, so neither is a scan line, and they are close enough
        // for the gradient to hardly differ.
        const auto outside = pixels.getPixelColour (20, 170);
        const auto inside = pixels.getPixelColour (20, 161);
        EXPECT_TRUE (coloursNear (inside, over (outside, juce::Colour (0x22FFFFFF)), 2));
    }

    // Scan lines darken every third row from the top: y = 0, 3, 6, ...; check the free margin left of the panels.
    int darkerRows = 0;
    // The loop stays between the edge bars, including the row below the current one. Rows with a
    // remainder of 2 are not compared, because the row below them is a scan line.
    for (int y = 3; y + 2 < h - 3; ++y)
    {
        const auto c = pixels.getPixelColour (5, y);
        const auto next = pixels.getPixelColour (5, y + 1);
        const int sum = c.getRed() + c.getGreen() + c.getBlue();
        const int nextSum = next.getRed() + next.getGreen() + next.getBlue();
        if (y % 3 == 0)
        {
            EXPECT_LT (sum, nextSum) << "row " << y << " should be a scan line";
            ++darkerRows;
        }
        else if (y % 3 == 1)
        {
            // Two plain neighbours may still differ by one step, as the background gradient moves
            // on slightly from row to row.
            EXPECT_LE (std::abs (sum - nextSum), 1) << "rows " << y << " and " << y + 1 << " are both plain";
        }
    }
    // Shows that the loop covered the window: at a height of 680 it meets 224 scan lines, from y =
    // 3 to y = 672.
    EXPECT_GT (darkerRows, 200);

    // The cycle-size fields show their digits in the look-and-feel's blue, not the framework's white.
    for (int slot = 0; slot < 2; ++slot)
    {
        // The 3-pixel inset in the loops below keeps the field's outline out of the search.
        const auto field = surfaceBounds (editor.getStrip (slot).getCycleSizeEditor());
        // A default colour is transparent black with brightness 0, so the first brighter pixel
        // replaces it. The brightest pixel is the best sample of the text colour, because the
        // edges of the digits are blended with the background.
        juce::Colour brightest;
        for (int y = field.getY() + 3; y < field.getBottom() - 3; ++y)
            for (int x = field.getX() + 3; x < field.getRight() - 3; ++x)
                if (pixels.getPixelColour (x, y).getPerceivedBrightness() > brightest.getPerceivedBrightness())
                    brightest = pixels.getPixelColour (x, y);
        // White has equal blue and red and would fail, while 0xFF6EC6FF has 145 more blue than
        // red.
        EXPECT_GT (static_cast<int> (brightest.getBlue()), brightest.getRed() + 60) << brightest.toDisplayString (true);
    }

    // Separator lines across the knob area.
    EXPECT_TRUE (
        coloursNear (pixels.getPixelColour (300, 295), over (pixels.getPixelColour (300, 298), juce::Colour (0x22FF6EC7)), 2));
}

TEST_F (EditorFixture, TogglesShowTheirParametersAtDefaults)
{
    const auto image = renderComponent (editor);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int i = 0; i < 4; ++i)
    {
        const auto& button = toggleButton (editor, i);
        const bool expectOn = i == 0; // only INTERP (frameInterp) defaults to on
        EXPECT_EQ (button.getToggleState(), expectOn) << button.getButtonText();

        // Near the top-left corner the fill shows the start colour: blue when lit, faint pink when dark.
        const auto c = pixels.getPixelColour (button.getX() + 5, button.getY() + 5);
        // The background has more blue than red at both ends of its gradient, so more red than
        // blue in a dark button proves that the pink fill was drawn. The lit case asks for a clear
        // margin of blue.
        if (expectOn)
            EXPECT_GT (c.getBlue(), c.getRed() + 60) << button.getButtonText() << " " << c.toDisplayString (true);
        else
            EXPECT_GT (c.getRed(), c.getBlue()) << button.getButtonText() << " " << c.toDisplayString (true);
        EXPECT_EQ (c.getAlpha(), 255);
    }
}

TEST_F (EditorFixture, ClickingInterpTwiceFlipsFrameInterpAndTellsTheHost)
{
    auto& interp = toggleButton (editor, 0);
    // The counter is tied to this parameter's index, so it has to be looked up from the processor
    // and not assumed.
    HostNotificationCounter counter (processor.parameterState().getParameter ("frameInterp")->getParameterIndex());
    // Registered on the processor, where a host listens too, so the counts show what a host would
    // be told.
    processor.addListener (&counter);

    ASSERT_FLOAT_EQ (rawValue (processor, "frameInterp"), 1.0f);
    click (interp);
    EXPECT_FALSE (interp.getToggleState());
    EXPECT_FLOAT_EQ (rawValue (processor, "frameInterp"), 0.0f);
    // One click must give one change. A button and a parameter that echo each other's updates
    // would count more.
    EXPECT_EQ (counter.changes, 1);
    EXPECT_FLOAT_EQ (counter.lastValue, 0.0f);

    click (interp);
    EXPECT_TRUE (interp.getToggleState());
    EXPECT_FLOAT_EQ (rawValue (processor, "frameInterp"), 1.0f);
    EXPECT_EQ (counter.changes, 2);
    // Each click is wrapped in its own gesture, which lets a host record it as one touch.
    EXPECT_EQ (counter.gestures, 2);
    EXPECT_FLOAT_EQ (counter.lastValue, 1.0f);

    // The processor belongs to the fixture and outlives the counter on this stack frame, so the
    // counter has to be taken off before it goes out of scope.
    processor.removeListener (&counter);
}

TEST_F (EditorFixture, TogglesFollowTheirParametersWhenTheHostOrAPresetMovesThem)
{
    const std::array<const char*, 4> ids { "frameInterp", "filterPerVoice", "velToFrame", "evoPhaseCarry" };

    for (int i = 0; i < 4; ++i)
    {
        // The parameters hold 0 or 1, so 1 - before flips them. A toggle that was off (below 0.5)
        // must then show as on, whatever its default is.
        const float before = rawValue (processor, ids[static_cast<size_t> (i)]);
        setParam (processor, ids[static_cast<size_t> (i)], 1.0f - before);
        runPendingMessages();
        EXPECT_EQ (toggleButton (editor, i).getToggleState(), before < 0.5f) << ids[static_cast<size_t> (i)];
    }

    // Hosts may automate from their own thread: the button follows once the message thread runs.
    std::thread automation ([this] { setParam (processor, "velToFrame", 0.0f); });
    // Once the thread is joined, its change has been made and any update for the button is already
    // queued, so running the messages next is enough.
    automation.join();
    runPendingMessages();
    EXPECT_FALSE (toggleButton (editor, 2).getToggleState());
    // Back to the flipped state, so that the preset saved next holds all four toggles away from
    // their defaults: the first off and the others on.
    setParam (processor, "velToFrame", 1.0f);

    // A preset saved now holds the flipped toggles; restoring the defaults and loading it flips the buttons back.
    TempFolder temp;
    const auto preset = temp.file ("flipped.vorsl");
    ASSERT_TRUE (processor.savePresetFile (preset));
    // getDefaultValue is normalised, while setParam takes the parameter's own units, hence the
    // conversion.
    for (const auto* id : ids)
        setParam (processor, id,
                  processor.parameterState().getParameter (id)->convertFrom0to1 (
                      processor.parameterState().getParameter (id)->getDefaultValue()));
    runPendingMessages();
    // Confirms that the defaults really came back; otherwise the checks after the load would pass
    // without the preset doing anything.
    EXPECT_TRUE (toggleButton (editor, 0).getToggleState());
    EXPECT_FALSE (toggleButton (editor, 1).getToggleState());

    editor.loadPreset (preset);
    // The preset load is allowed to finish in the background first, and then the messages are run
    // that bring its values to the buttons.
    finishBackgroundLoads (processor);
    runPendingMessages();
    EXPECT_FALSE (toggleButton (editor, 0).getToggleState());
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE (toggleButton (editor, i).getToggleState()) << ids[static_cast<size_t> (i)];
}
