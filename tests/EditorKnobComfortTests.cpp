// Knob comfort: double-click to default, fine drag, wheel and arrow steps, and the name-and-value readout.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

using namespace vorzel;
using namespace vorzel::test;

namespace
{
struct KnobFixture : EditorFixture
{
    double proportion (const juce::String& id)
    {
        return knob (id).getSlider().valueToProportionOfLength (rawValue (processor, id));
    }
};

juce::MouseWheelDetails notch (float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    return wheel;
}
} // namespace

TEST_F (KnobFixture, DoubleClickReturnsEveryKnobToItsDefault)
{
    for (const auto& spec : layout::knobs)
    {
        auto& k = knobFor (editor, spec.parameterId);
        auto* parameter = processor.parameterState().getParameter (k.getParameterId());
        auto& slider = k.getSlider();
        const float defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

        // Away from the default: the far end of the range that is further off.
        const float target = parameter->getDefaultValue() < 0.5f ? slider.getMaximum() : slider.getMinimum();
        dragVertically (slider, 35.0f, 30.0f, { parameter->getDefaultValue() < 0.5f ? -300.0f : 330.0f });
        ASSERT_FLOAT_EQ (rawValue (processor, k.getParameterId()), target) << k.getParameterId();

        slider.mouseDown (mouseAt (slider, 35.0f, 30.0f, juce::ModifierKeys::leftButtonModifier, 2));
        slider.mouseUp (mouseAt (slider, 35.0f, 30.0f, {}, 2));
        slider.mouseDoubleClick (mouseAt (slider, 35.0f, 30.0f, {}, 2));
        EXPECT_FLOAT_EQ (rawValue (processor, k.getParameterId()), defaultValue) << k.getParameterId();

        // The reset is a step of its own: undo brings back the far end.
        editor.getUndoManager().undo();
        EXPECT_FLOAT_EQ (rawValue (processor, k.getParameterId()), target) << k.getParameterId();
    }
}

TEST_F (KnobFixture, ShiftOrCtrlDragMovesATenthAsFar)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        double share;
    };
    const Case cases[] = { { "plain", {}, 1.0 },
                           { "shift", juce::ModifierKeys::shiftModifier, 0.1 },
                           { "ctrl", juce::ModifierKeys::ctrlModifier, 0.1 } };

    for (const auto& c : cases)
    {
        setParam (processor, "stereoWidth", 0.5f);
        const double start = proportion ("stereoWidth");
        dragVertically (knob ("stereoWidth").getSlider(), 35.0f, 40.0f, { 30.0f, 20.0f }, c.mods); // 20 pixels up
        EXPECT_NEAR (proportion ("stereoWidth") - start, 20.0 / 250.0 * c.share, 0.0011) << c.name;
    }

    // Pressing Shift halfway through a drag slows the rest down without a jump.
    setParam (processor, "stereoWidth", 0.5f);
    auto& slider = knob ("stereoWidth").getSlider();
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown (mouseAt (slider, 35.0f, 40.0f, held));
    slider.mouseDrag (mouseAt (slider, 35.0f, 30.0f, held));
    slider.mouseDrag (mouseAt (slider, 35.0f, 20.0f, held.withFlags (juce::ModifierKeys::shiftModifier)));
    slider.mouseUp (mouseAt (slider, 35.0f, 20.0f));
    EXPECT_NEAR (rawValue (processor, "stereoWidth"), 0.5f + 10.0f / 250.0f + 1.0f / 250.0f, 0.0011f);
}

TEST_F (KnobFixture, AWheelNotchOrArrowKeyMovesOneFineStep)
{
    struct Case
    {
        const char* id;
        float start;
        float up;   // after one step up
        float down; // after one step down from the start
    };
    // A fine step is half a percent of the travel, or the next value where the steps are coarser.
    const Case cases[] = { { "sustain", 0.8f, 0.805f, 0.795f },
                           { "detune", 0.0f, 1.0f, -1.0f },
                           { "octaveA", 0.0f, 1.0f, -1.0f },
                           { "scanStyle", 2.0f, 3.0f, 1.0f },
                           { "bitCrush", 16.0f, 16.0f, 15.94f } };

    for (const auto& c : cases)
    {
        auto& slider = knob (c.id).getSlider();
        auto& undo = editor.getUndoManager();

        setParam (processor, c.id, c.start);
        slider.mouseWheelMove (mouseAt (slider, 35.0f, 30.0f, {}, 1, juce::Time (1000)), notch (0.1f));
        EXPECT_NEAR (rawValue (processor, c.id), c.up, 1.0e-4f) << c.id << " wheel up";
        setParam (processor, c.id, c.start);
        slider.mouseWheelMove (mouseAt (slider, 35.0f, 30.0f, {}, 1, juce::Time (2000)), notch (-0.1f));
        EXPECT_NEAR (rawValue (processor, c.id), c.down, 1.0e-4f) << c.id << " wheel down";

        setParam (processor, c.id, c.start);
        EXPECT_TRUE (slider.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        EXPECT_NEAR (rawValue (processor, c.id), c.up, 1.0e-4f) << c.id << " arrow up";
        setParam (processor, c.id, c.start);
        EXPECT_TRUE (slider.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
        EXPECT_NEAR (rawValue (processor, c.id), c.down, 1.0e-4f) << c.id << " arrow left";

        // The last key press is one undo step back to the start.
        undo.undo();
        EXPECT_NEAR (rawValue (processor, c.id), c.start, 1.0e-4f) << c.id;
    }

    // Page Up is ten fine steps; other keys are not the knob's.
    auto& slider = knob ("sustain").getSlider();
    setParam (processor, "sustain", 0.5f);
    EXPECT_TRUE (slider.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
    EXPECT_NEAR (rawValue (processor, "sustain"), 0.55f, 1.0e-4f);
    EXPECT_FALSE (slider.keyPressed (juce::KeyPress ('a')));
}

TEST_F (KnobFixture, HoverOrDragShowsNameValueAndUnitBesideTheKnob)
{
    struct Case
    {
        const char* id;
        float value;
        const char* readout;
    };
    const Case cases[] = {
        { "attack", 0.01f, "Osc 1 Attack 0.010 s" },
        { "filterFreq", 1200.0f, "Cutoff 1200.0 Hz" },
        { "detune", 3.5f, "Detune 3.5 ct" },
        { "scanStyle", 0.0f, "Scan Forward" },
        { "scanStyle", 2.0f, "Scan Back & Forth" },
        { "mono", 1.0f, "Mono On" },
        { "octaveB", -1.0f, "Octave Osc 2 -1 oct" },
        { "sustain2", 0.8f, "Osc 2 Sustain 0.800" },
        { "pitchEnvAmt", -0.001f, "Pitch Env Amount 0.00 st" },
    };

    const auto& popup = findControl<KnobValuePopup> (editor, "knobValuePopup");
    for (const auto& c : cases)
    {
        auto& k = knob (c.id);
        setParam (processor, c.id, c.value);
        EXPECT_FALSE (popup.isVisible());

        k.getSlider().mouseEnter (mouseAt (k.getSlider(), 35.0f, 30.0f));
        ASSERT_TRUE (popup.isVisible()) << c.id;
        EXPECT_EQ (popup.getText(), c.readout);
        EXPECT_FALSE (popup.getBounds().intersects (k.getBounds())) << c.id << " popup covers its knob";
        EXPECT_TRUE (surfaceOf (editor).getLocalBounds().contains (popup.getBounds())) << c.id;

        k.getSlider().mouseExit (mouseAt (k.getSlider(), 35.0f, 90.0f));
        EXPECT_FALSE (popup.isVisible()) << c.id;
    }

    // While dragging, the readout follows the value, and stays up until the drag ends even off the knob.
    auto& slider = knob ("filterFreq").getSlider();
    setParam (processor, "filterFreq", 1200.0f);
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown (mouseAt (slider, 35.0f, 30.0f, held));
    slider.mouseDrag (mouseAt (slider, 35.0f, 20.0f, held));
    slider.mouseExit (mouseAt (slider, 35.0f, 20.0f, held));
    ASSERT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.getText(), "Cutoff " + knob ("filterFreq").getValueText (rawValue (processor, "filterFreq")));
    EXPECT_NE (popup.getText(), "Cutoff 1200.0 Hz");
    slider.mouseUp (mouseAt (slider, 35.0f, 20.0f));
    EXPECT_FALSE (popup.isVisible());

    // Focus by Tab, or an arrow key, shows the readout until focus leaves; focus from a click goes with the pointer.
    auto& keyed = knob ("grit").getSlider();
    keyed.focusGained (juce::Component::focusChangedByTabKey);
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.getText(), "Grit 0.000");
    keyed.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (popup.getText(), "Grit 0.005");
    keyed.focusLost (juce::Component::focusChangedByTabKey);
    EXPECT_FALSE (popup.isVisible());
    keyed.focusGained (juce::Component::focusChangedByMouseClick);
    keyed.mouseEnter (mouseAt (keyed, 35.0f, 30.0f));
    keyed.mouseExit (mouseAt (keyed, 35.0f, 90.0f));
    EXPECT_FALSE (popup.isVisible());

    // Every knob's readout sits clear of it: above, or below for a knob at the top.
    for (const auto& spec : layout::knobs)
    {
        auto& k = knobFor (editor, spec.parameterId);
        k.getSlider().mouseEnter (mouseAt (k.getSlider(), 35.0f, 30.0f));
        EXPECT_FALSE (popup.getBounds().intersects (k.getBounds())) << k.getParameterId();
        EXPECT_TRUE (popup.getText().startsWith (spec.name)) << popup.getText();
        k.getSlider().mouseExit (mouseAt (k.getSlider(), 35.0f, 90.0f));
    }
}
