// The evolution-curve editors and the wavetable displays inside the editor.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include <algorithm>
#include <array>
#include <functional>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
// Drives the two curve editors and the two wavetable displays with made-up mouse events, button
// clicks and parameter writes, then checks the processor's curve points, the parameters and
// rendered pixels. The curve tests run once per curve through a parameterised fixture. A listener
// on the processor logs what a host would hear, so edits can be checked for complete gestures. The
// display tests write a small two-level wave file, load it into slot 0 and compare pixels where
// each frame should be drawn. Each fixture declares its processor before the editor that uses it,
// because members are destroyed in reverse order.
struct CurveEditorFixture : ::testing::TestWithParam<int>
{
    TesselAudioProcessor processor;
    TesselAudioProcessorEditor editor { processor, freshZoomSettings() };

    int curve() const { return GetParam(); }
    bool curveB() const { return curve() == 1; }
    EvoCurveEditor& curveEditor() { return editor.getCurveEditor (curve()); }
    // Reads the processor's own atomic copy of the point, not the parameter. Tests compare it with
    // rawValue() of pointId(i), since an edit has to reach both.
    float point (int i) const
    {
        return (curveB() ? processor.curvePoints (true) : processor.curvePoints (false))[static_cast<size_t> (i)].load();
    }
    // Curve A carries no letter in its IDs and the index is padded to two digits: point 3 is
    // "evoPoint_03" on curve A and "evoPointB_03" on curve B.
    juce::String pointId (int i) const
    {
        return juce::String (curveB() ? "evoPointB_" : "evoPoint_") + juce::String (i).paddedLeft ('0', 2);
    }
    juce::String steppedId() const { return curveB() ? "evoSteppedB" : "evoStepped"; }
};

// A plain sum of the three channels, from 0 for black to 765 for white, with alpha ignored. The
// pixel thresholds in the tests are on this scale, not 0 to 1.
float brightness (juce::Colour c)
{
    return static_cast<float> (c.getRed() + c.getGreen() + c.getBlue());
}
} // namespace

TEST_P (CurveEditorFixture, PlotGeometryAtTheLayoutSize)
{
    auto& ed = curveEditor();
    // The fixed coordinates in the later tests rest on this rectangle. 32 points span 304 pixels,
    // so neighbours are 304 / 31, about 9.81, apart, and the value at a height is (234 - y) / 184.
    // If the layout changes, those coordinates must be worked out again.
    EXPECT_EQ (ed.getPlotArea(), juce::Rectangle<float> (4.0f, 50.0f, 304.0f, 184.0f));
    EXPECT_EQ (ed.getFlatButton().getBounds(), juce::Rectangle<int> (4, 24, 56, 20));
    EXPECT_EQ (ed.getRampButton().getBounds(), juce::Rectangle<int> (64, 24, 56, 20));
    EXPECT_EQ (ed.getStepButton().getBounds(), juce::Rectangle<int> (124, 24, 82, 20));
    // -1 means that no point is being dragged.
    EXPECT_EQ (ed.getDragIndex(), -1);
}

TEST_P (CurveEditorFixture, APressSetsTheNearestPointToThePointerHeight)
{
    auto& ed = curveEditor();
    struct Case
    {
        float x, y;
        int index;
        float value;
    };
    // x = 156 lies at 15.5 point spacings and rounds up; y = 50 is the top, 234 the bottom; outside clamps.
    const Case cases[] = { { 156, 50, 16, 1.0f }, { 156, 142, 16, 0.5f }, { 156, 234, 16, 0.0f }, { 0, 142, 0, 0.5f },
                           { 155, 10, 15, 1.0f }, { 311, 300, 31, 0.0f }, { 200, 96, 20, 0.75f } };

    // For the last case, (200 - 4) / 9.81 is 19.99, which rounds to point 20, and (234 - 96) / 184
    // gives 0.75. The presses follow each other without a release, so each one must replace the
    // drag index left by the one before.
    for (const auto& c : cases)
    {
        ed.mouseDown (mouseAt (ed, c.x, c.y));
        EXPECT_EQ (ed.getDragIndex(), c.index) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ (point (c.index), c.value) << c.x << "," << c.y;
        EXPECT_NEAR (rawValue (processor, pointId (c.index)), c.value, 0.0005f) << pointId (c.index);
    }

    // x = 10 lies 0.61 spacings from the left edge, so it rounds to point 1.
    ed.mouseDrag (mouseAt (ed, 10, 142)); // a drag keeps setting points
    EXPECT_EQ (ed.getDragIndex(), 1);
    EXPECT_FLOAT_EQ (point (1), 0.5f);

    ed.mouseUp (mouseAt (ed, 10, 142));
    EXPECT_EQ (ed.getDragIndex(), -1);
}

TEST_P (CurveEditorFixture, FlatThenRampReshapeTheWholeCurve)
{
    auto& ed = curveEditor();
    const auto& other = curveB() ? processor.curvePoints (false) : processor.curvePoints (true);
    // The inverted flag writes to the curve that is not under test. 0.25 is neither FLAT's 0.5 nor
    // RAMP's 3 / 31 at this point, so a button that wrote to the wrong curve would show up in the
    // final comparison.
    processor.setEvolutionPoint (3, 0.25f, ! curveB());
    std::array<float, 32> otherBefore {};
    for (size_t i = 0; i < 32; ++i)
        otherBefore[i] = other[i].load();

    click (ed.getFlatButton());
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_FLOAT_EQ (point (i), 0.5f) << i;
        EXPECT_FLOAT_EQ (rawValue (processor, pointId (i)), 0.5f) << pointId (i);
    }

    click (ed.getRampButton());
    for (int i = 0; i < 32; ++i)
    {
        // The ramp runs from exactly 0 at point 0 to 1 at point 31, hence the division by 31 and
        // not 32.
        EXPECT_NEAR (point (i), i / 31.0f, 0.001f) << i;
        EXPECT_NEAR (rawValue (processor, pointId (i)), i / 31.0f, 0.001f) << pointId (i);
    }

    // The other curve is left alone.
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ (other[i].load(), otherBefore[i]) << i;
}

TEST_P (CurveEditorFixture, StepTwiceRestoresTheModeAndTheDrawingFollowsIt)
{
    auto& ed = curveEditor();
    // Point 15 at the bottom and point 16 at the top: halfway between them (x = 156) the straight line passes
    // y = 142, while a stepped curve stays at the bottom until x16 and jumps there.
    for (int i = 0; i < 32; ++i)
        processor.setEvolutionPoint (i, i < 16 ? 0.0f : 1.0f, curveB());
    // The second click is compared with this value, and the mode must start as 0 for the first
    // render to show straight lines.
    const float start = rawValue (processor, steppedId());
    ASSERT_FLOAT_EQ (start, 0.0f);

    const auto straight = renderComponent (ed);
    EXPECT_GT (brightness (straight.getPixelAt (156, 142)), 300.0f);

    click (ed.getStepButton());
    EXPECT_FLOAT_EQ (rawValue (processor, steppedId()), 1.0f);
    EXPECT_FALSE (ed.getStepButton().getToggleState()); // a plain push button
    const auto stepped = renderComponent (ed);
    EXPECT_LT (brightness (stepped.getPixelAt (156, 142)), 150.0f);
    // x = 140 falls between points 13 and 14, both at 0, and y = 233 is the last pixel row above
    // the plot's bottom edge at 234.
    EXPECT_GT (brightness (stepped.getPixelAt (140, 233)), 300.0f); // the held bottom value runs along the floor

    click (ed.getStepButton());
    EXPECT_FLOAT_EQ (rawValue (processor, steppedId()), start);
}

TEST_P (CurveEditorFixture, PressedPointIsHighlightedUntilRelease)
{
    auto& ed = curveEditor();
    for (int i = 0; i < 32; ++i)
        processor.setEvolutionPoint (i, 0.5f, curveB());
    processor.displayFeed().scanPosition.store (0.0f);

    const float x10 = ed.xForIndex (10);
    // y = 142 stands for 0.5, the value the point already has, so the press leaves the dot where
    // it is and both renders can sample the same pixel.
    ed.mouseDown (mouseAt (ed, x10, 142));
    const auto held = renderComponent (ed).getPixelAt (juce::roundToInt (x10), 142);
    EXPECT_GT (held.getRed(), 230);
    EXPECT_LT (held.getGreen(), 140); // pink dot

    ed.mouseUp (mouseAt (ed, x10, 142));
    const auto released = renderComponent (ed).getPixelAt (juce::roundToInt (x10), 142);
    EXPECT_GT (released.getGreen(), 140); // a whitish dot again
}

namespace
{
/** What a host hears of one curve's point parameters: "+k" for a gesture's begin, "k" for a value, "-k" for its end. */
struct CurveGestureLog : juce::AudioProcessorListener
{
    // Keeps the host index of the curve's point 0. The log relies on the 32 points having
    // consecutive indices from there on.
    CurveGestureLog (TesselAudioProcessor& p, bool curveB) :
        firstIndex (p.parameterState().getParameter (vorzel::curvePointId (0, curveB))->getParameterIndex())
    {
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { log (index, ""); }
    // The listener interface declares this one pure virtual, so it needs a body even though the
    // log has no use for it.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { log (index, "+"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { log (index, "-"); }

    // Turns a host index into a point number and drops parameters outside this curve, such as the
    // stepped switch. The value itself is not logged. The array has no lock, so callbacks must
    // arrive on the test's own thread.
    void log (int index, const char* prefix)
    {
        if (juce::isPositiveAndBelow (index - firstIndex, 32))
            events.add (prefix + juce::String (index - firstIndex));
    }

    /** True when every value of a point arrived inside a gesture of that point, and every gesture ended. */
    bool everyChangeFramed() const
    {
        // Replays the log with one count of open gestures per point. "+16 16 -16" passes, while
        // "16" alone, "-16" first or a missing "-16" fails. An empty log passes too, so a test
        // that expects edits must also check that some arrived.
        std::array<int, 32> open {};
        for (const auto& e : events)
        {
            // The sign has to go before parsing: "-16" would otherwise read as a negative number
            // and index outside the array.
            const int k = e.trimCharactersAtStart ("+-").getIntValue();
            auto& depth = open[static_cast<size_t> (k)];
            if (e.startsWithChar ('+'))
                ++depth;
            else if (e.startsWithChar ('-'))
            {
                if (--depth < 0)
                    return false;
            }
            else if (depth == 0)
                return false;
        }
        return std::all_of (open.begin(), open.end(), [] (int depth) { return depth == 0; });
    }

    const int firstIndex;
    juce::StringArray events;
};
} // namespace

TEST_P (CurveEditorFixture, CurveEditsReachTheHostInsideGestures)
{
    auto& ed = curveEditor();
    CurveGestureLog host (processor, curveB());
    // The processor outlives the local log, so the listener must be removed before the test
    // returns. The checks in between are EXPECTs, which do not leave the function early.
    processor.addListener (&host);

    // A drag over points 16, 20 and back to 16: each touched point begins once, and all end with the release.
    ed.mouseDown (mouseAt (ed, 156, 142));
    ed.mouseDrag (mouseAt (ed, 200, 96));
    ed.mouseDrag (mouseAt (ed, 156, 60));
    // The jump from 16 to 20 sets none of the points between them, and the return to 16 logs a
    // bare value because that point's gesture is still open.
    EXPECT_EQ (host.events.joinIntoString (" "), "+16 16 +20 20 16");
    ed.mouseUp (mouseAt (ed, 156, 60));
    EXPECT_TRUE (host.everyChangeFramed()) << host.events.joinIntoString (" ");
    EXPECT_EQ (host.events.joinIntoString (" "), "+16 16 +20 20 16 -16 -20");

    struct Action
    {
        const char* name;
        std::function<void()> run;
        int pointsChanged;
    };
    // The order matters: undo takes back the FLAT click just before it, so it has the same 32
    // points to change.
    const Action actions[] = {
        { "FLAT", [&] { click (ed.getFlatButton()); }, 32 },
        { "undo", [&] { editor.getUndoManager().undo(); }, 32 },
        { "a key", [&] { ed.keyPressed (juce::KeyPress (juce::KeyPress::upKey)); }, 1 },
    };
    for (const auto& action : actions)
    {
        host.events.clear();
        action.run();
        EXPECT_TRUE (host.everyChangeFramed()) << action.name << ": " << host.events.joinIntoString (" ");
        int begins = 0;
        // Counts begins rather than values, so a point that gets several values within one gesture
        // still counts once.
        for (const auto& e : host.events)
            begins += e.startsWithChar ('+') ? 1 : 0;
        EXPECT_EQ (begins, action.pointsChanged) << action.name;
    }

    // An editor closed in the middle of a drag still ends the gesture it began.
    host.events.clear();
    {
        // The inner scope destroys this second editor while point 1 is still held. No mouseUp is
        // sent, so the end of the gesture has to come from the editor's destruction, and the
        // listener is still attached to hear it.
        TesselAudioProcessorEditor second { processor, freshZoomSettings() };
        auto& other = second.getCurveEditor (curve());
        other.mouseDown (mouseAt (other, 10, 142));
    }
    EXPECT_TRUE (host.everyChangeFramed()) << host.events.joinIntoString (" ");
    processor.removeListener (&host);
}

// 0 selects curve A and 1 selects curve B, so each TEST_P above runs twice.
INSTANTIATE_TEST_SUITE_P (BothCurves, CurveEditorFixture, ::testing::Values (0, 1));

//==============================================================================
namespace
{
struct DisplayFixture : ::testing::Test
{
    TesselAudioProcessor processor;
    TesselAudioProcessorEditor editor { processor, freshZoomSettings() };
    TempFolder temp;

    /** Two frames: the first held at +0.9, the second at -0.9. */
    juce::File writeTwoLevelTable (const juce::String& name, int cycle)
    {
        const auto file = temp.file (name + ".wav");
        // EXPECT is used because ASSERT can only appear in functions that return void. Callers
        // must load the file with the same cycle size: 512 samples at 256 per cycle make the two
        // frames.
        EXPECT_TRUE (writeWav (file, { makeSamples (2 * cycle, [cycle] (int i) { return i < cycle ? 0.9f : -0.9f; }) }));
        return file;
    }

    // Samples the middle of the top pixel row, where the frame's outline runs clear of the
    // corners.
    juce::Colour outlineTop (int slot)
    {
        auto& display = editor.getStrip (slot).getDisplay();
        return renderComponent (display).getPixelAt (display.getWidth() / 2, 0);
    }
};
} // namespace

TEST_F (DisplayFixture, HighlightFollowsTheMix)
{
    struct Case
    {
        float mix;
        bool aActive;
    };
    // An even mix of 0.5 still counts as oscillator A; 0.501 checks that B takes over just above
    // it.
    for (const auto& c : { Case { 0.0f, true }, Case { 0.5f, true }, Case { 0.501f, false }, Case { 1.0f, false } })
    {
        setParam (processor, "oscMix", c.mix);
        EXPECT_EQ (editor.getStrip (0).getDisplay().isActiveOscillator(), c.aActive) << c.mix;
        EXPECT_EQ (editor.getStrip (1).getDisplay().isActiveOscillator(), ! c.aActive) << c.mix;

        // The active frame is outlined in bright pink, the other in dim violet.
        const auto active = outlineTop (c.aActive ? 0 : 1);
        const auto inactive = outlineTop (c.aActive ? 1 : 0);
        EXPECT_GT (active.getRed(), 220) << c.mix;
        EXPECT_LT (inactive.getRed(), 120) << c.mix;
    }
}

TEST_F (DisplayFixture, EmptyAndLoadedSlots)
{
    auto& display = editor.getStrip (0).getDisplay();
    const auto emptyImage = renderComponent (display);
    EXPECT_EQ (display.getSizeText(), juce::String());

    ASSERT_TRUE (processor.loadWavetable (writeTwoLevelTable ("levels", 256), 256, 0));
    EXPECT_EQ (display.getSizeText(), "2 fr  256 smp");
    EXPECT_EQ (editor.getStrip (1).getDisplay().getSizeText(), juce::String());

    // The size text sits in the top-right corner, which is bare background while the slot is empty.
    const auto loadedImage = renderComponent (display);
    // Takes the strongest blue in the corner area instead of one fixed pixel, so the check does
    // not depend on where the letters fall. The area stays 5 pixels from the top and 6 from the
    // right, which keeps the outline out of it.
    auto maxBlueInCorner = [] (const juce::Image& image)
    {
        int best = 0;
        for (int y = 5; y < 19; ++y)
            for (int x = image.getWidth() - 60; x < image.getWidth() - 6; ++x)
                best = juce::jmax (best, static_cast<int> (image.getPixelAt (x, y).getBlue()));
        return best;
    };
    EXPECT_LT (maxBlueInCorner (emptyImage), 80);
    EXPECT_GT (maxBlueInCorner (loadedImage), 120);
}

TEST_F (DisplayFixture, WaveformShowsTheFrameTheCurvePicks)
{
    ASSERT_TRUE (processor.loadWavetable (writeTwoLevelTable ("levels", 256), 256, 0));
    auto& display = editor.getStrip (0).getDisplay();
    // The loop below gives all 32 points the same level, so the curve picks the same frame at this
    // scan position as at any other.
    processor.displayFeed().scanPosition.store (0.3f);

    // midY 41, amplitude 31.16: frame 0 (+0.9) draws at y = 13, frame 1 (-0.9) at y = 69.
    struct Case
    {
        float curveLevel;
        int litY, darkY;
    };
    for (const auto& c : { Case { 0.0f, 13, 69 }, Case { 1.0f, 69, 13 } })
    {
        for (int i = 0; i < 32; ++i)
            processor.setEvolutionPoint (i, c.curveLevel, false);
        const auto image = renderComponent (display);
        // Each frame is held at one level, so the line must be flat and lit at the left, in the
        // middle and at the right.
        for (const int x : { 2, 300, 470 })
        {
            EXPECT_GT (brightness (image.getPixelAt (x, c.litY)), 250.0f) << "x " << x << " curve " << c.curveLevel;
            EXPECT_LT (brightness (image.getPixelAt (x, c.darkY)), 150.0f) << "x " << x << " curve " << c.curveLevel;
        }
    }
}

TEST_F (DisplayFixture, SizeTextFormat)
{
    // Zero frames still give a text here, although the display of an empty slot reports an empty
    // one, so that case is decided outside this function.
    EXPECT_EQ (WavetableDisplay::formatSizeText (0, 2048), "0 fr  2048 smp");
    EXPECT_EQ (WavetableDisplay::formatSizeText (12, 16), "12 fr  16 smp");
}
