// Undo and redo in the editor: a knob drag, a curve drag and each curve button are one step each.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include <thread>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
// Adds the undo history and readers for curve A to the editor fixture. The reference is bound
// after the base class has built the editor, so the tests watch the editor's own history.
struct UndoFixture : EditorFixture
{
    juce::UndoManager& undo = editor.getUndoManager();

    /** Curve A set to values on the parameters' 0.001 grid, so every value reads back exactly. */
    vorzel::CurvePoints drawGridCurve()
    {
        // The factor 37 gives neighbouring points clearly different values and wraps once: point
        // 27 gets 0.999, and point 28 gets 1036 % 1000 = 36, hence 0.036.
        for (int i = 0; i < 32; ++i)
            processor.setEvolutionPoint (i, static_cast<float> ((i * 37) % 1000) / 1000.0f, false);
        undo.clearUndoHistory();
        return vorzel::readCurve (processor, false);
    }

    // Reads the points by parameter id instead of through readCurve, so a test can check that undo
    // restored the parameters as well as the curve.
    std::vector<float> pointParameters()
    {
        std::vector<float> values;
        for (int i = 0; i < 32; ++i)
            values.push_back (rawValue (processor, vorzel::curvePointId (i, false)));
        return values;
    }
};

// JUCE's commandModifier is Ctrl on Windows and Linux and Command on macOS, so the tests press the
// platform's own shortcut.
juce::KeyPress commandKey (char letter, bool shift = false)
{
    const int mods = juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
    return juce::KeyPress (letter, juce::ModifierKeys (mods), 0);
}
} // namespace

TEST_F (UndoFixture, AKnobDragIsOneStepAndUndoRestoresTheExactValue)
{
    for (const auto* id : { "attack", "filterFreq", "detune", "scanStyle", "octaveA", "filterQ" })
    {
        auto& k = knob (id);
        // Start from a value the knob set itself (a default such as 0.707 is not on the parameter's grid).
        k.getSlider().moveByFineSteps (-3);
        // The fine steps above went through the knob, so the history is emptied after them and
        // before the drag. Otherwise the later canUndo check could find a step that the drag did
        // not make.
        undo.clearUndoHistory();
        const float before = rawValue (processor, id);

        // The five positions belong to one press. If each move opened its own step, a single undo
        // would return only to the fourth position and canUndo would still be true.
        dragVertically (k.getSlider(), 35.0f, 30.0f, { 28.0f, 20.0f, 11.0f, 4.0f, -20.0f });
        const float after = rawValue (processor, id);
        ASSERT_NE (after, before) << id;

        EXPECT_TRUE (undo.canUndo()) << id;
        undo.undo();
        EXPECT_EQ (rawValue (processor, id), before) << id;
        EXPECT_EQ (k.getSlider().getValue(), static_cast<double> (before)) << id; // the knob follows
        EXPECT_FALSE (undo.canUndo()) << id << ": the drag was more than one step";

        undo.redo();
        EXPECT_EQ (rawValue (processor, id), after) << id;
        EXPECT_FALSE (undo.canRedo()) << id;
    }
}

TEST_F (UndoFixture, ACurveDragIsOneStepAndUndoRestoresEveryPoint)
{
    const auto before = drawGridCurve();
    const auto parametersBefore = pointParameters();
    const auto curveB = vorzel::readCurve (processor, true);
    auto& curve = editor.getCurveEditor (0);

    // Press at point 5, sweep right across points 6 to 12 at other heights, release.
    curve.mouseDown (mouseAt (curve, curve.xForIndex (5), 60.0f));
    for (int i = 6; i <= 12; ++i)
        curve.mouseDrag (mouseAt (curve, curve.xForIndex (i), 80.0f + 10.0f * static_cast<float> (i)));
    curve.mouseUp (mouseAt (curve, curve.xForIndex (12), 200.0f));
    const auto after = vorzel::readCurve (processor, false);
    ASSERT_NE (after, before);

    undo.undo();
    EXPECT_EQ (vorzel::readCurve (processor, false), before);
    EXPECT_EQ (pointParameters(), parametersBefore);
    EXPECT_FALSE (undo.canUndo());

    undo.redo();
    EXPECT_EQ (vorzel::readCurve (processor, false), after);
    EXPECT_FALSE (undo.canRedo());

    // Curve B was never touched by any of it.
    EXPECT_EQ (vorzel::readCurve (processor, true), curveB);
}

TEST_F (UndoFixture, FromTheDefaultRampUndoReturnsWithinTheParametersStep)
{
    // The default ramp k/31 lies between the parameters' 0.001 steps; a point written back snaps to the nearer step.
    const auto before = vorzel::readCurve (processor, true);
    auto& curve = editor.getCurveEditor (1);
    curve.mouseDown (mouseAt (curve, curve.xForIndex (9), 70.0f));
    curve.mouseUp (mouseAt (curve, curve.xForIndex (9), 70.0f));
    undo.undo();
    const auto restored = vorzel::readCurve (processor, true);
    // Half a 0.001 step is the largest error that snapping can cause. Point 9, for example, is 9 /
    // 31 = 0.29032 and may come back as 0.290, which is 0.00032 off.
    for (size_t i = 0; i < 32; ++i)
        EXPECT_NEAR (restored[i], before[i], 0.0005f) << i;
}

TEST_F (UndoFixture, FlatRampAndStepAreOneStepEach)
{
    const auto drawn = drawGridCurve();
    auto& curve = editor.getCurveEditor (0);

    click (curve.getFlatButton());
    const auto flat = vorzel::readCurve (processor, false);
    click (curve.getRampButton());
    const auto ramp = vorzel::readCurve (processor, false);
    click (curve.getStepButton());
    ASSERT_FLOAT_EQ (rawValue (processor, "evoStepped"), 1.0f);

    // Steps come back in reverse order of the clicks. The step button switches a parameter and
    // leaves the points alone, so this first undo must clear evoStepped while the ramp stays.
    undo.undo();
    EXPECT_FLOAT_EQ (rawValue (processor, "evoStepped"), 0.0f);
    EXPECT_EQ (vorzel::readCurve (processor, false), ramp);
    undo.undo();
    EXPECT_EQ (vorzel::readCurve (processor, false), flat);
    undo.undo();
    EXPECT_EQ (vorzel::readCurve (processor, false), drawn);
    EXPECT_FALSE (undo.canUndo());

    undo.redo();
    undo.redo();
    undo.redo();
    EXPECT_EQ (vorzel::readCurve (processor, false), ramp);
    EXPECT_FLOAT_EQ (rawValue (processor, "evoStepped"), 1.0f);
}

TEST_F (UndoFixture, TheKeysUndoAndRedo)
{
    auto& k = knob ("sustain");
    const float before = rawValue (processor, "sustain");
    dragVertically (k.getSlider(), 35.0f, 30.0f, { 10.0f });
    const float after = rawValue (processor, "sustain");
    ASSERT_NE (after, before);

    // A focused knob leaves Ctrl+Z to the editor, which holds the undo history.
    EXPECT_FALSE (k.getSlider().keyPressed (commandKey ('z')));

    struct Case
    {
        juce::KeyPress key;
        float expected;
    };
    // The rows share one history and depend on their order: each redo needs the undo in the row
    // before it. Shift with Z and plain command-Y must both redo.
    const Case cases[] = {
        { commandKey ('z'), before }, { commandKey ('z', true), after }, { commandKey ('z'), before }, { commandKey ('y'), after }
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (editor.keyPressed (c.key)) << c.key.getTextDescription();
        EXPECT_FLOAT_EQ (rawValue (processor, "sustain"), c.expected) << c.key.getTextDescription();
    }
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys(), 0)));
}

TEST_F (UndoFixture, TheContextMenuNamesAndRunsUndoAndRedo)
{
    // Builds a new menu for each search, so the item shows the history as it is at that moment.
    // The match is by prefix because the text also carries the name of the step.
    auto findItem = [this] (const juce::String& prefix)
    {
        auto menu = editor.createContextMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text.startsWith (prefix))
                return it.getItem();
        // A default JUCE Item counts as enabled, so a menu without the entry fails the two checks
        // for a disabled item rather than passing them.
        return juce::PopupMenu::Item();
    };

    EXPECT_FALSE (findItem ("Undo").isEnabled);
    EXPECT_FALSE (findItem ("Redo").isEnabled);

    const float before = rawValue (processor, "attack");
    dragVertically (knob ("attack").getSlider(), 35.0f, 30.0f, { 0.0f });

    auto undoItem = findItem ("Undo");
    EXPECT_EQ (undoItem.text, "Undo Osc 1 Attack");
    ASSERT_TRUE (undoItem.isEnabled);
    undoItem.action();
    EXPECT_EQ (rawValue (processor, "attack"), before);

    auto redoItem = findItem ("Redo");
    EXPECT_EQ (redoItem.text, "Redo Osc 1 Attack");
    ASSERT_TRUE (redoItem.isEnabled);
    redoItem.action();
    EXPECT_NE (rawValue (processor, "attack"), before);
}

TEST_F (UndoFixture, AToggleClickIsOneStepAndTheButtonFollowsUndo)
{
    auto& interp = toggleButton (editor, 0);
    click (interp);
    ASSERT_FLOAT_EQ (rawValue (processor, "frameInterp"), 0.0f);

    undo.undo();
    EXPECT_FLOAT_EQ (rawValue (processor, "frameInterp"), 1.0f);
    EXPECT_TRUE (interp.getToggleState());
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (UndoFixture, ChangesFromOutsideTheEditorAreNotRecorded)
{
    // Host automation and preset loads move parameters without a gesture of the editor.
    setParam (processor, "gain", 0.2f);
    processor.setEvolutionPoint (4, 0.9f, true);
    // Sets the parameter from a second thread, as host automation may. The join ends the write,
    // and pending messages are run so that an update delivered late is also caught by the history
    // check.
    std::thread automation ([this] { setParam (processor, "detune", 12.0f); });
    automation.join();
    runPendingMessages();
    EXPECT_FALSE (undo.canUndo());

    // Undo after such a change goes back to what the editor itself changed last.
    dragVertically (knob ("grit").getSlider(), 35.0f, 30.0f, { 5.0f });
    // This is the latest change in time, yet undo has to pass over it: grit returns to 0 and gain
    // stays at 0.4.
    setParam (processor, "gain", 0.4f);
    undo.undo();
    EXPECT_FLOAT_EQ (rawValue (processor, "grit"), 0.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "gain"), 0.4f);
}
