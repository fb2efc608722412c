// Access for screen readers and the keyboard: names, roles and values of every control, and the Tab order.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include <algorithm>
#include <set>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
using AccessFixture = EditorFixture;

// The framework hands a component's handler out only once it is in a window; the editor's own controls make theirs
// on request, and the framework's buttons and text fields report the titles and states set on them.
template <typename Control> juce::String valueText (Control& c)
{
    const auto handler = c.createAccessibilityHandler();
    return handler->getValueInterface()->getCurrentValueAsString();
}

juce::String nameOf (juce::Component& c)
{
    return c.getTitle();
}
} // namespace

TEST_F (AccessFixture, EveryKnobReportsItsTitleAndValueText)
{
    // A few written out in full.
    struct Case
    {
        const char* id;
        float value;
        const char* title;
        const char* valueText;
    };
    const Case cases[] = { { "attack", 0.01f, "Osc 1 Attack", "0.010 s" },
                           { "filterFreq", 1200.0f, "Cutoff", "1200.0 Hz" },
                           { "scanStyle", 1.0f, "Scan", "Fwd Stay" },
                           { "octaveA", 2.0f, "Octave Osc 1", "2 oct" },
                           { "gain", 0.7f, "Gain", "0.700" } };
    for (const auto& c : cases)
    {
        setParam (processor, c.id, c.value);
        auto& slider = knob (c.id).getSlider();
        EXPECT_EQ (nameOf (slider), c.title) << c.id;
        EXPECT_EQ (valueText (slider), c.valueText) << c.id;
    }

    // Every knob: a slider role, its own name, a value text that follows the value, and a settable range.
    std::set<juce::String> titles;
    for (const auto& spec : layout::knobs)
    {
        auto& k = knobFor (editor, spec.parameterId);
        auto& slider = k.getSlider();
        const auto handler = slider.createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider) << k.getParameterId();
        EXPECT_EQ (handler->getTitle(), spec.name);
        titles.insert (handler->getTitle());

        auto* value = handler->getValueInterface();
        ASSERT_NE (value, nullptr) << k.getParameterId();
        const auto range = value->getRange();
        ASSERT_TRUE (range.isValid()) << k.getParameterId();
        EXPECT_EQ (range.getMinimumValue(), slider.getMinimum());
        EXPECT_EQ (range.getMaximumValue(), slider.getMaximum());

        // A screen reader setting the top of the range moves the parameter, readably and as one undo step.
        value->setValue (range.getMaximumValue());
        EXPECT_FLOAT_EQ (rawValue (processor, k.getParameterId()), static_cast<float> (slider.getMaximum()))
            << k.getParameterId();
        EXPECT_EQ (value->getCurrentValueAsString(), k.getValueText (slider.getMaximum()));
        EXPECT_FALSE (value->getCurrentValueAsString().isEmpty());
    }
    EXPECT_EQ (titles.size(), 48u); // no two knobs share a name
}

TEST_F (AccessFixture, TogglesButtonsFieldsAndCurvesHaveNamesAndValues)
{
    // Buttons and text fields: the framework speaks their title (a button without one speaks its text), their
    // kind, and a toggle's state or a field's text.
    struct Case
    {
        juce::Component* component;
        const char* title;
        const char* spoken;
    };
    const Case cases[] = {
        { &toggleButton (editor, 0), "Frame Interpolation", "Frame Interpolation" },
        { &toggleButton (editor, 1), "Per-Voice Filter", "Per-Voice Filter" },
        { &toggleButton (editor, 2), "Velocity \u2192 Frame Pos", "Velocity \u2192 Frame Pos" },
        { &toggleButton (editor, 3), "Evo Phase Carry", "Evo Phase Carry" },
        { &findControl<juce::TextButton> (editor, "savePreset"), "Save preset", "Save preset" },
        { &findControl<juce::TextButton> (editor, "loadPreset"), "Load preset", "Load preset" },
        { &editor.getStrip (0).getLoadButton(), "", "LOAD A" },
        { &editor.getStrip (1).getLoadButton(), "", "LOAD B" },
        { &editor.getCurveEditor (0).getFlatButton(), "FLAT curve A", "FLAT curve A" },
        { &editor.getCurveEditor (1).getStepButton(), "STEP curve B", "STEP curve B" },
        { &editor.getStrip (0).getCycleSizeEditor(), "Cycle size of oscillator A", "Cycle size of oscillator A" },
        { &editor.getStrip (1).getCycleSizeEditor(), "Cycle size of oscillator B", "Cycle size of oscillator B" },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.component->isAccessible()) << c.spoken;
        EXPECT_EQ (c.component->getTitle(), juce::CharPointer_UTF8 (c.title));
        const auto* button = dynamic_cast<juce::Button*> (c.component);
        const auto spoken =
            c.component->getTitle().isNotEmpty() || button == nullptr ? c.component->getTitle() : button->getButtonText();
        EXPECT_EQ (spoken, juce::CharPointer_UTF8 (c.spoken));
    }

    // The toggles are toggleable, so they are read as on or off; they follow their parameters.
    EXPECT_TRUE (toggleButton (editor, 0).isToggleable());
    EXPECT_TRUE (toggleButton (editor, 0).getToggleState());
    click (toggleButton (editor, 0));
    EXPECT_FALSE (toggleButton (editor, 0).getToggleState());
    EXPECT_EQ (editor.getStrip (1).getCycleSizeEditor().getText(), "2048");

    // The curve editors: a slider named after the curve, whose value is the picked point.
    for (int curve = 0; curve < 2; ++curve)
    {
        auto& c = editor.getCurveEditor (curve);
        const auto handler = c.createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
        EXPECT_EQ (handler->getTitle(), curve == 1 ? "OSC B EVOLUTION CURVE" : "OSC A EVOLUTION CURVE");
        EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "Point 1 of 32: 0.000");
        EXPECT_FALSE (handler->getDescription().isEmpty());
    }

    // The labels that only repeat what a control already says are kept out of the reading.
    EXPECT_FALSE (knobFor (editor, "gain").getLabel().isAccessible());
}

TEST_F (AccessFixture, ArrowKeysPickAndMoveACurvePoint)
{
    auto& curve = editor.getCurveEditor (1);
    for (int i = 0; i < 32; ++i)
        processor.setEvolutionPoint (i, 0.5f, true);
    editor.getUndoManager().clearUndoHistory();

    EXPECT_TRUE (curve.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (curve.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (curve.getSelectedPoint(), 2);
    EXPECT_TRUE (curve.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (curve.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
    EXPECT_NEAR (processor.curvePoints (true)[2].load(), 0.61f, 1.0e-6f);
    EXPECT_NEAR (rawValue (processor, "evoPointB_02"), 0.61f, 1.0e-6f);
    EXPECT_EQ (valueText (curve), "Point 3 of 32: 0.610");
    EXPECT_FLOAT_EQ (processor.curvePoints (true)[1].load(), 0.5f);

    // Left stops at the first point; each key press on a value is one undo step.
    for (int i = 0; i < 5; ++i)
        curve.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (curve.getSelectedPoint(), 0);
    editor.getUndoManager().undo();
    EXPECT_NEAR (processor.curvePoints (true)[2].load(), 0.51f, 1.0e-6f);

    // A screen reader sets the picked point directly.
    curve.createAccessibilityHandler()->getValueInterface()->setValue (0.25);
    EXPECT_FLOAT_EQ (processor.curvePoints (true)[0].load(), 0.25f);
    EXPECT_FALSE (curve.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
}

TEST_F (AccessFixture, TabVisitsTheControlsInReadingOrder)
{
    // The top bar from left to right, the knob sections in the order they read (each from left to right),
    // the curve column from the top, then the wavetable strip from left to right.
    std::vector<juce::Component*> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back (&toggleButton (editor, i));
    expected.push_back (&presetNameLabel (editor)); // it opens the sound menu
    expected.push_back (&findControl<juce::TextButton> (editor, "loadPreset"));
    expected.push_back (&findControl<juce::TextButton> (editor, "savePreset"));
    const std::vector<std::vector<const char*>> sections {
        { "gain" },
        { "evoTime", "evoLFORate", "evoLFODepth", "posLFORate", "posLFODepth" },
        { "detune", "pitchLFO", "pitchLFORate", "pitchEnvAmt", "pitchEnvAtt", "pitchEnvDec" },
        { "attack", "decay", "sustain", "release" },
        { "bitCrush", "grit" },
        { "scanStyle", "jumpProb" },
        { "filterFreq", "filterQ", "filterEnvAmt", "filterLFODep" },
        { "attack2", "decay2", "sustain2", "release2" },
        { "octaveA", "octaveB" },
        { "glide", "mono" },
        { "filterAtt", "filterDec", "filterSus", "filterRel" },
        { "spread", "stereoWidth", "uniDetune", "stereoPhase", "oscMix" },
        { "chorusRate", "chorusDepth", "ringMod", "reverbSize", "reverbDamp", "reverbWet", "noiseLevel" },
    };
    for (const auto& ids : sections)
        for (const auto* id : ids)
            expected.push_back (&knob (id).getSlider());
    for (int curve = 0; curve < 2; ++curve)
    {
        auto& c = editor.getCurveEditor (curve);
        for (juce::Component* part :
             std::initializer_list<juce::Component*> { &c, &c.getFlatButton(), &c.getRampButton(), &c.getStepButton() })
            expected.push_back (part);
    }
    for (juce::Component* part : std::initializer_list<juce::Component*> {
             &editor.getStrip (0).getLoadButton(), &editor.getStrip (0).getCycleSizeEditor(),
             &editor.getStrip (1).getCycleSizeEditor(), &editor.getStrip (1).getLoadButton() })
        expected.push_back (part);

    auto traverser = surfaceOf (editor).createKeyboardFocusTraverser();
    std::vector<juce::Component*> visited;
    for (auto* c = traverser->getDefaultComponent (&surfaceOf (editor)); c != nullptr && visited.size() < 200;
         c = traverser->getNextComponent (c))
        visited.push_back (c);

    ASSERT_EQ (visited.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (visited[i], expected[i]) << "stop " << i << ": " << nameOf (*visited[i]) << " where " << nameOf (*expected[i])
                                            << " belongs";

    // Shift+Tab walks the same way back.
    EXPECT_EQ (traverser->getPreviousComponent (expected[6]), expected[5]);
}

TEST_F (AccessFixture, ScreenReadersMeetTheStripsControlsInReadingOrder)
{
    // What a screen reader walks through on the surface: every accessible component in focus order. The strips only
    // hold their controls, which read left to right (B mirrors A), each strip ending with its display.
    std::vector<juce::String> read;
    for (auto* c : surfaceOf (editor).createFocusTraverser()->getAllComponents (&surfaceOf (editor)))
    {
        if (auto* strip = dynamic_cast<OscillatorStrip*> (c))
        {
            EXPECT_TRUE (strip->createAccessibilityHandler()->isIgnored());
            continue;
        }
        // Unnamed parts (a knob's frame, a text field's scrolling area) say nothing of their own.
        const auto* button = dynamic_cast<juce::Button*> (c);
        const auto spoken = c->getTitle().isEmpty() && button != nullptr ? button->getButtonText() : c->getTitle();
        if (c->isAccessible() && spoken.isNotEmpty())
            read.push_back (spoken);
    }

    const std::vector<juce::String> stripsRead {
        "LOAD A",
        "Cycle size of oscillator A",
        "Wavetable file of oscillator A",
        "Wavetable display of oscillator A",
        "Wavetable file of oscillator B",
        "Cycle size of oscillator B",
        "LOAD B",
        "Wavetable display of oscillator B",
    };
    ASSERT_GE (read.size(), stripsRead.size());
    EXPECT_EQ (std::vector<juce::String> (read.end() - static_cast<std::ptrdiff_t> (stripsRead.size()), read.end()), stripsRead);

    // Before them, the curve editors' last part; nothing of a strip is read twice or out of its place.
    EXPECT_EQ (read[read.size() - stripsRead.size() - 1], "STEP curve B");
    EXPECT_EQ (std::count (read.begin(), read.end(), "LOAD A"), 1);
}
