#pragma once

#include "editor/CachedLayer.h"
#include "editor/CurveEditAction.h"
#include "editor/RefreshClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorzel
{

class TesselAudioProcessor;

/** Draws one of the processor's two 32-point evolution curves and lets the user redraw it with the mouse.
    Every edit is one undoable step: a whole drag, FLAT, RAMP, STEP, or one key press. From the keyboard, Left and
    Right pick a point and Up and Down move it (Page Up and Page Down by a tenth); screen readers hear the picked point.
    A playhead shows where the sounding voice scans. The curve looks at the processor on each tick of the shared
    RefreshClock and paints only what changed since: the whole curve when a point or the stepping changed (a host, a
    preset, an undo), the playhead's old and new places when it moved; nothing while nothing sounds and nothing is
    edited. The curve itself (background, grid, line, points) is kept in a CachedLayer and painted again only after an
    edit; the playhead is drawn over it. */
class EvoCurveEditor : public juce::Component, private RefreshClock::Client
{
public:
    EvoCurveEditor (TesselAudioProcessor& processor, int curveIndex, const juce::String& title, juce::UndoManager& undoManager);
    ~EvoCurveEditor() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

    /** Plot rectangle: 4 pixels in from the sides, from y = 50 to 4 pixels above the bottom. */
    juce::Rectangle<float> getPlotArea() const;
    float xForIndex (int index) const;
    float yForValue (float value) const;
    int indexForX (float x) const;
    float valueForY (float y) const;

    /** Where the playhead stands: the scan position and the curve's value there. */
    struct Playhead
    {
        float scan = 0.0f;
        float value = 0.0f;

        bool operator== (const Playhead& other) const noexcept { return scan == other.scan && value == other.value; }
        bool operator!= (const Playhead& other) const noexcept { return ! operator== (other); }
    };
    /** The playhead as the processor has it now. */
    Playhead currentPlayhead() const;
    /** The playhead as painted: where it stood when the curve last looked. */
    Playhead getShownPlayhead() const noexcept { return shownPlayhead; }
    /** The area the playhead covers (its line down the plot and its dot), with a pixel to spare around. */
    juce::Rectangle<int> playheadArea (Playhead playhead) const;
    /** Looks at the processor and repaints what changed since the last look (the clock does this); true when
        something had. */
    bool refresh() override;

    /** The point last set by the mouse, -1 when none is held. */
    int getDragIndex() const noexcept { return dragIndex; }

    juce::TextButton& getFlatButton() noexcept { return flatButton; }
    juce::TextButton& getRampButton() noexcept { return rampButton; }
    juce::TextButton& getStepButton() noexcept { return stepButton; }

    /** The point the keyboard moves, 0 to 31. */
    int getSelectedPoint() const noexcept { return selectedPoint; }
    /** The point value of the keyboard's point, as read out: "Point 1 of 32: 0.000". */
    juce::String describeSelectedPoint() const;
    float selectedPointValue() const { return pointValue (selectedPoint); }
    /** Sets the keyboard's point to a value, as one undoable step. */
    void setSelectedPointValue (float value);

    /** What screen readers are given: a slider named after the curve whose value is the picked point. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** How often the curve has been painted into its layer so far (once per edit, size or zoom). */
    int getLayerRenderCount() const noexcept { return layer.getRenderCount(); }

private:
    /** What the cached layer shows. */
    struct LayerContents
    {
        CurvePoints points {};
        bool stepped = false;
        int heldPoint = -1;   // the point the mouse holds
        int ringedPoint = -1; // the keyboard's point, while the curve has the keyboard focus

        bool operator== (const LayerContents& other) const noexcept
        {
            return points == other.points && stepped == other.stepped && heldPoint == other.heldPoint
                   && ringedPoint == other.ringedPoint;
        }
        bool operator!= (const LayerContents& other) const noexcept { return ! operator== (other); }
    };

    void paintCurve (juce::Graphics& g, const LayerContents& contents) const;
    void endDragGesture();
    void recordEdit (const CurvePoints& before, const CurvePoints& after, const juce::String& name);
    void setPointFromMouse (const juce::MouseEvent& e);
    void setAllPoints (const std::function<float (int)>& valueForIndex, const juce::String& name);
    void toggleStepped();
    bool isStepped() const;
    float pointValue (int index) const;
    juce::String steppedParameterId() const;

    TesselAudioProcessor& processor;
    const int curveIndex;
    const juce::String title;
    juce::UndoManager& undoManager;
    int dragIndex = -1;
    bool dragGestureOpen = false;
    int selectedPoint = 0;
    CurvePoints pointsAtPress {};
    CurvePoints shownPoints {};
    bool shownStepped = false;
    Playhead shownPlayhead;
    CachedLayer layer;
    LayerContents layerContents;
    juce::TextButton flatButton { "FLAT" };
    juce::TextButton rampButton { "RAMP" };
    juce::TextButton stepButton { "STEP" };
    RefreshClock::Subscription refreshSubscription { *this }; // last: ticks only a curve that is complete

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EvoCurveEditor)
};

} // namespace vorzel
