/*
 * Shows one of the processor's two evolution curves as 32 draggable points and edits it by mouse,
 * keyboard, buttons or screen reader. The processor owns the curve; this component keeps only
 * copies of what it last showed, and refresh compares them with the live state to decide what to
 * repaint. Mouse drags and the FLAT and RAMP buttons write points directly inside a begin/end
 * gesture and then record one undo step, while keyboard and screen reader edits reach the curve
 * through the undo action itself. Painting is split between a cached layer for the curve and a
 * playhead drawn over it each time.
 */
#include "editor/EvoCurveEditor.h"

#include "editor/Palette.h"
#include "engine/TesselAudioProcessor.h"

#include <array>
#include <cmath>
#include <utility>

namespace vorzel
{

namespace
{
using palette::blue;
using palette::pink;
// Points are numbered 0 to 31, so positions are divided by 31, not 32: point 0 then lands on the
// plot's left edge and point 31 on its right edge.
constexpr int numPoints = 32;
constexpr float lastIndex = static_cast<float> (numPoints - 1);
constexpr float plotTop = 50.0f;
constexpr float plotInset = 4.0f;
} // namespace

// Curve index 1 means curve B and any other value curve A. The shown copies start from the
// processor's current state, so the first refresh reports a change only if something has moved
// since.
EvoCurveEditor::EvoCurveEditor (TesselAudioProcessor& processorToUse, int curveIndexToUse, const juce::String& titleToUse,
                                juce::UndoManager& undoManagerToUse) :
    processor (processorToUse),
    curveIndex (curveIndexToUse),
    title (titleToUse),
    undoManager (undoManagerToUse),
    shownPoints (readCurve (processorToUse, curveIndexToUse == 1)),
    shownStepped (isStepped()),
    shownPlayhead (currentPlayhead())
{
    setTitle (title);
    setDescription ("Left and right arrows pick a point, up and down move it");
    setWantsKeyboardFocus (true);

    const juce::String curveName (curveIndex == 1 ? "curve B" : "curve A");
    flatButton.setTitle ("FLAT " + curveName);
    flatButton.setDescription ("Sets every point of " + curveName + " to the middle");
    rampButton.setTitle ("RAMP " + curveName);
    rampButton.setDescription ("Sets " + curveName + " to a straight rise");
    stepButton.setTitle ("STEP " + curveName);
    stepButton.setDescription ("Switches " + curveName + " between smooth and stepped");

    flatButton.onClick = [this]
    {
        setAllPoints ([] (int) { return 0.5f; }, "FLAT");
        repaint();
    };
    rampButton.onClick = [this]
    {
        // Point 0 gets 0 and point 31 gets exactly 1, with equal steps of 1/31 between them.
        setAllPoints ([] (int i) { return static_cast<float> (i) / lastIndex; }, "RAMP");
        repaint();
    };
    stepButton.onClick = [this]
    {
        toggleStepped();
        repaint();
    };

    addAndMakeVisible (flatButton);
    addAndMakeVisible (rampButton);
    addAndMakeVisible (stepButton);
}

EvoCurveEditor::~EvoCurveEditor()
{
    endDragGesture(); // closed in the host even when the editor goes mid-drag
}

// Returns true when anything visible has changed. An edited curve or a switched step mode repaints
// the whole component, a moving playhead just its old and new places.
bool EvoCurveEditor::refresh()
{
    bool changed = false;
    const auto points = readCurve (processor, curveIndex == 1);
    const bool stepped = isStepped();
    if (points != shownPoints || stepped != shownStepped)
    {
        shownPoints = points;
        shownStepped = stepped;
        repaint();
        changed = true;
    }

    // The playhead is painted where this last saw it, so the two places repainted here are all it ever covered.
    const auto playhead = currentPlayhead();
    if (playhead != shownPlayhead)
    {
        // The old place must be marked before shownPlayhead is overwritten, or the previous dot
        // and line would stay on screen.
        repaint (playheadArea (shownPlayhead));
        shownPlayhead = playhead;
        repaint (playheadArea (shownPlayhead));
        changed = true;
    }
    return changed;
}

EvoCurveEditor::Playhead EvoCurveEditor::currentPlayhead() const
{
    // The scan position is read once and used for both fields, so the dot's height belongs to the
    // same moment as its horizontal place even if the position moves on meanwhile.
    const float scan = processor.displayFeed().scanPosition.load();
    return { scan, processor.curveValue (scan, curveIndex == 1) };
}

// Has to cover whatever paint draws for the playhead, so the two must change together. With headX
// at 100.6 the line fills column 100 and the dot spans 96.6 to 104.6; the extra pixel on each side
// leaves room for smoothed edges, and rounding outwards gives columns 95 to 106.
juce::Rectangle<int> EvoCurveEditor::playheadArea (Playhead playhead) const
{
    const auto plot = getPlotArea();
    const float headX = plot.getWidth() * playhead.scan + plotInset;
    const float headY = yForValue (playhead.value);
    const juce::Rectangle<float> line (std::floor (headX), plotTop, 1.0f, plot.getHeight());
    return juce::Rectangle<float> (headX - 4.0f, headY - 4.0f, 8.0f, 8.0f)
        .getUnion (line)
        .expanded (1.0f)
        .getSmallestIntegerContainer();
}

void EvoCurveEditor::resized()
{
    flatButton.setBounds (4, 24, 56, 20);
    rampButton.setBounds (64, 24, 56, 20);
    stepButton.setBounds (124, 24, 82, 20);
}

//==============================================================================
juce::Rectangle<float> EvoCurveEditor::getPlotArea() const
{
    // The plot leaves 4 pixels free at the left, right and bottom and 50 at the top for the title
    // and buttons. A 200 x 150 component gets a 192 x 96 plot with its bottom at 146; a component
    // too small for the margins gets a zero size, never a negative one.
    const float plotW = static_cast<float> (juce::jmax (0, getWidth() - 8));
    const float plotH = static_cast<float> (juce::jmax (0, juce::jmax (0, getHeight() - 50) - 4));
    return { plotInset, plotTop, plotW, plotH };
}

float EvoCurveEditor::xForIndex (int index) const
{
    return plotInset + getPlotArea().getWidth() * (static_cast<float> (index) / lastIndex);
}

// Screen y grows downwards, so value 0 sits on the plot's bottom edge and value 1 on its top edge.
float EvoCurveEditor::yForValue (float value) const
{
    const auto plot = getPlotArea();
    return plot.getBottom() - value * plot.getHeight();
}

// The reverse of xForIndex, choosing the nearest point. In a plot 310 wide the points are 10
// apart, so x = 20 gives 16 / 310 * 31 = 1.6 and picks point 2. Positions beyond either side pick
// the first or last point, so a drag may leave the component.
int EvoCurveEditor::indexForX (float x) const
{
    const float plotW = getPlotArea().getWidth();
    if (plotW <= 0.0f)
        return 0; // a collapsed plot has no spacing to divide by

    const auto index = static_cast<int> (std::round ((x - plotInset) / plotW * lastIndex)); // halves away from zero
    return juce::jlimit (0, numPoints - 1, index);
}

// The reverse of yForValue, held to 0 to 1. With the bottom at 146 and a height of 96, y = 98
// gives 0.5, while y = 30 would give about 1.2 and becomes 1.
float EvoCurveEditor::valueForY (float y) const
{
    const auto plot = getPlotArea();
    if (plot.getHeight() <= 0.0f)
        return y <= plotTop ? 1.0f : 0.0f; // a collapsed plot: above its line is the top, anything else the bottom

    return juce::jlimit (0.0f, 1.0f, (plot.getBottom() - y) / plot.getHeight());
}

//==============================================================================
void EvoCurveEditor::mouseDown (const juce::MouseEvent& e)
{
    // Taken before setPointFromMouse writes anything, because mouseUp needs the untouched curve as
    // the undo step's starting state.
    pointsAtPress = readCurve (processor, curveIndex == 1);
    endDragGesture(); // a press that never saw its release
    processor.beginEvolutionGesture (curveIndex == 1);
    dragGestureOpen = true;
    setPointFromMouse (e);
}

void EvoCurveEditor::mouseDrag (const juce::MouseEvent& e)
{
    // Only the point under the current position is written, so points skipped between two mouse
    // events in a fast drag keep their values.
    setPointFromMouse (e);
}

void EvoCurveEditor::mouseUp (const juce::MouseEvent&)
{
    // A negative dragIndex means no point is held, so there is nothing to record. Otherwise the
    // keyboard selection moves to the last point dragged.
    if (dragIndex >= 0)
    {
        // The whole drag, from press to release, is one step.
        selectedPoint = dragIndex;
        recordEdit (pointsAtPress, readCurve (processor, curveIndex == 1), title);
    }
    endDragGesture();
    dragIndex = -1;
    repaint();
}

void EvoCurveEditor::endDragGesture()
{
    // The flag is cleared as it is tested, so each begin gets one end however often this is
    // called: after a normal release, the call from the destructor does nothing.
    if (std::exchange (dragGestureOpen, false))
        processor.endEvolutionGesture (curveIndex == 1);
}

// Adds one undo step, or none when the curve is unchanged. UndoManager::perform runs the action
// immediately and takes ownership of it. After a drag or a button the curve already holds the new
// points by then, but for setSelectedPointValue this call is what makes the change.
void EvoCurveEditor::recordEdit (const CurvePoints& before, const CurvePoints& after, const juce::String& name)
{
    if (before == after)
        return;
    // Without a new transaction this edit would join the previous one, and a single undo would
    // take back both.
    undoManager.beginNewTransaction (name);
    undoManager.perform (new CurveEditAction (processor, curveIndex == 1, before, after));
}

//==============================================================================
juce::String EvoCurveEditor::describeSelectedPoint() const
{
    return "Point " + juce::String (selectedPoint + 1) + " of " + juce::String (numPoints) + ": "
           + juce::String (pointValue (selectedPoint), 3);
}

// Shared by the keys and the screen reader. The value is clamped, so stepping up by 0.01 from
// 0.995 gives 1; a further step leaves the curve equal to its old state and adds no undo step.
void EvoCurveEditor::setSelectedPointValue (float value)
{
    const auto before = readCurve (processor, curveIndex == 1);
    auto after = before;
    after[static_cast<size_t> (selectedPoint)] = juce::jlimit (0.0f, 1.0f, value);
    recordEdit (before, after, title);
    repaint();
}

// Returns true for the keys it uses, even where a limit stops them, such as left on point 0, so
// they are not passed on. Other keys return false and remain available to the parents.
bool EvoCurveEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false; // Ctrl+Z and friends belong to the editor

    const int code = key.getKeyCode();
    const float value = selectedPointValue();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        selectedPoint = juce::jlimit (0, numPoints - 1, selectedPoint + (code == juce::KeyPress::rightKey ? 1 : -1));
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        setSelectedPointValue (value + (code == juce::KeyPress::upKey ? 0.01f : -0.01f));
    else if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
        setSelectedPointValue (value + (code == juce::KeyPress::pageUpKey ? 0.1f : -0.1f));
    else
        return false;

    // Left and right count as a value change too, since the value reported is that of the newly
    // picked point. The handler can be null, in which case there is nobody to tell.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    repaint();
    return true;
}

void EvoCurveEditor::focusGained (FocusChangeType)
{
    // The ring around the picked point depends on focus; the repaint lets paint notice the
    // difference and renew its layer.
    repaint();
}

void EvoCurveEditor::focusLost (FocusChangeType)
{
    repaint();
}

namespace
{
/** Screen readers hear the picked point ("Point 1 of 32: 0.000") and may set it like a slider from 0 to 1. */
class CurvePointValueInterface : public juce::AccessibilityValueInterface
{
public:
    explicit CurvePointValueInterface (EvoCurveEditor& editorToUse) : editor (editorToUse) {}

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return editor.selectedPointValue(); }
    void setValue (double newValue) override { editor.setSelectedPointValue (static_cast<float> (newValue)); }
    juce::String getCurrentValueAsString() const override { return editor.describeSelectedPoint(); }
    void setValueAsString (const juce::String& text) override
    {
        // Accepts the spoken form as well as a bare number: "Point 3 of 32: 0.250" is cut after
        // its last colon and gives 0.25, while "0.4" has no colon and is read whole.
        setValue (text.fromLastOccurrenceOf (":", false, false).getDoubleValue());
    }
    AccessibleValueRange getRange() const override { return { { 0.0, 1.0 }, 0.01 }; }

private:
    EvoCurveEditor& editor;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> EvoCurveEditor::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::slider, juce::AccessibilityActions {},
        juce::AccessibilityHandler::Interfaces { std::make_unique<CurvePointValueInterface> (*this) });
}

// Writes to the processor without recording an undo step; mouseUp does that for the whole drag.
// Callers must have opened the gesture first.
void EvoCurveEditor::setPointFromMouse (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    const int index = indexForX (static_cast<float> (position.x));
    const float value = valueForY (static_cast<float> (position.y));
    dragIndex = index;
    processor.setEvolutionPoint (index, value, curveIndex == 1);
    repaint();
}

void EvoCurveEditor::setAllPoints (const std::function<float (int)>& valueForIndex, const juce::String& name)
{
    // Every point is written, so the host hears all 32; the step is recorded only when something changed.
    const auto before = readCurve (processor, curveIndex == 1);
    // The gesture wraps all the writes, so the host can take them as one change.
    processor.beginEvolutionGesture (curveIndex == 1);
    for (int i = 0; i < numPoints; ++i)
        processor.setEvolutionPoint (i, valueForIndex (i), curveIndex == 1);
    processor.endEvolutionGesture (curveIndex == 1);
    recordEdit (before, readCurve (processor, curveIndex == 1), name);
}

juce::String EvoCurveEditor::steppedParameterId() const
{
    return curveIndex == 1 ? "evoSteppedB" : "evoStepped";
}

void EvoCurveEditor::toggleStepped()
{
    // One gesture, so the editor's undo sees it as one step.
    if (auto* parameter = processor.parameterState().getParameter (steppedParameterId()))
    {
        parameter->beginChangeGesture();
        // getValue is normalised to 0 to 1, so anything above 0.5 counts as stepped and flips to
        // 0, the rest to 1.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        parameter->endChangeGesture();
    }
}

bool EvoCurveEditor::isStepped() const
{
    const auto* raw = processor.parameterState().getRawParameterValue (steppedParameterId());
    // A parameter that cannot be found reads as smooth.
    return raw != nullptr && raw->load() > 0.5f;
}

// Reads the live value from the processor, not the shown copy. The index is not checked and must
// be 0 to 31.
float EvoCurveEditor::pointValue (int index) const
{
    const auto& points = curveIndex == 1 ? processor.curvePoints (true) : processor.curvePoints (false);
    return points[static_cast<size_t> (index)].load();
}

//==============================================================================
void EvoCurveEditor::paint (juce::Graphics& g)
{
    // Everything but the playhead and the scale's labels changes only with an edit: it comes from the cached layer.
    LayerContents contents { readCurve (processor, curveIndex == 1), isStepped(), dragIndex,
                             hasKeyboardFocus (false) ? selectedPoint : -1 };
    // The layer is redrawn only when these contents differ from those last drawn, so a moving
    // playhead just copies the finished picture.
    if (contents != layerContents)
    {
        layerContents = contents;
        layer.invalidate();
    }
    layer.draw (g, *this, [this] (juce::Graphics& layerGraphics) { paintCurve (layerGraphics, layerContents); });

    const auto plot = getPlotArea();
    const float bottom = plot.getBottom();

    // Playhead at the scan position of the sounding voice, as last seen.
    const float headX = plot.getWidth() * shownPlayhead.scan + plotInset;
    // Uses the stored playhead and not a fresh reading: refresh repaints only around the stored
    // one, so a newer position could be drawn partly outside the area being repainted.
    const float headY = yForValue (shownPlayhead.value);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    if (bottom > plotTop)
        g.drawVerticalLine (static_cast<int> (headX), plotTop, bottom);
    g.setColour (pink);
    g.fillEllipse (headX - 4.0f, headY - 4.0f, 8.0f, 8.0f);

    // Over the playhead, which passes under them near the start.
    g.setFont (juce::Font (10.0f));
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawText ("1.0", 2, 50, 26, 12, juce::Justification::centredRight, true);
    g.drawText ("0.0", 2, static_cast<int> (bottom) - 12, 26, 12, juce::Justification::centredRight, true);
}

// Takes the curve's state from contents, not from the processor, so the picture matches what paint
// compared. Any further changing state drawn here must also go into LayerContents, or the layer
// would keep showing the old picture.
void EvoCurveEditor::paintCurve (juce::Graphics& g, const LayerContents& contents) const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto plot = getPlotArea();
    const float plotW = plot.getWidth();
    const float bottom = plot.getBottom();

    g.setGradientFill (juce::ColourGradient (palette::plum, 0.0f, 0.0f, palette::night, w, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    g.setColour (palette::violet.withAlpha (0.5f));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.0f, 1.0f);

    g.setFont (juce::Font (11.5f));
    g.setColour (pink.withAlpha (0.85f));
    g.drawText (title, 6, 2, juce::roundToInt (juce::jmax (0.0f, w - 12.0f)), 16, juce::Justification::centredLeft, true);

    // Grid: quarter lines across, and a line every eight points down.
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // Five lines from value 0 at the bottom to 1 at the top: with the bottom at 146 and a height
    // of 96 they fall at 146, 122, 98, 74 and 50.
    if (plotW > 0.0f)
        for (int k = 0; k <= 4; ++k)
            g.drawHorizontalLine (static_cast<int> (bottom - static_cast<float> (k) * 0.25f * plot.getHeight()), plotInset,
                                  plotW + plotInset);
    if (bottom > plotTop)
        for (const int index : { 0, 8, 16, 24 })
            g.drawVerticalLine (static_cast<int> (plotW * static_cast<float> (index) / lastIndex + plotInset), plotTop, bottom);

    std::array<juce::Point<float>, numPoints> points;
    for (int i = 0; i < numPoints; ++i)
        points[static_cast<size_t> (i)] = { xForIndex (i), yForValue (contents.points[static_cast<size_t> (i)]) };

    // In stepped mode each value holds until the next point, where the line jumps.
    auto addSegment = [&] (juce::Path& path, int i)
    {
        const auto p = points[static_cast<size_t> (i)];
        // Point 0 has no earlier value to hold, so it is joined directly in both modes.
        if (contents.stepped && i > 0)
            path.lineTo (p.x, points[static_cast<size_t> (i - 1)].y);
        path.lineTo (p);
    };

    // Starts and ends on the bottom edge, so closing the path fills the space beneath the curve.
    juce::Path area;
    area.startNewSubPath (plotInset, bottom);
    for (int i = 0; i < numPoints; ++i)
        addSegment (area, i);
    area.lineTo (plotW + plotInset, bottom);
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient (pink.withAlpha (0.18f), 0.0f, plotTop, blue.withAlpha (0.04f), 0.0f, bottom, false));
    g.fillPath (area);

    // A separate path, because stroking the filled one would also outline its sides and bottom.
    juce::Path line;
    line.startNewSubPath (points[0]);
    for (int i = 1; i < numPoints; ++i)
        addSegment (line, i);
    g.setGradientFill (juce::ColourGradient (pink, plotInset, plotTop, blue, plotW + plotInset, plotTop, false));
    g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (int j = 0; j < numPoints; ++j)
    {
        const auto p = points[static_cast<size_t> (j)];
        // While nothing is dragged heldPoint is -1, which matches no point.
        const bool held = j == contents.heldPoint;
        g.setColour (held ? pink : juce::Colours::white.withAlpha (0.55f));
        g.fillEllipse (p.x - 3.5f, p.y - 3.5f, 7.0f, 7.0f);
        if (held)
        {
            g.setColour (pink.withAlpha (0.6f));
            g.drawEllipse (p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f, 1.5f);
        }
    }

    // The point the keyboard moves, ringed while the curve has keyboard focus.
    if (contents.ringedPoint >= 0)
    {
        // The selection follows the mouse only on release, so during a drag this ring can sit on a
        // different point from the held one. Its radius of 6 clears the held point's ring of 5
        // when both fall together.
        const auto p = points[static_cast<size_t> (contents.ringedPoint)];
        g.setColour (blue);
        g.drawEllipse (p.x - 6.0f, p.y - 6.0f, 12.0f, 12.0f, 1.5f);
    }
}

} // namespace vorzel
