#pragma once

#include "editor/CurveEditAction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TesselAudioProcessor;

namespace vorzel
{

/** Draws one of the processor's two 32-point evolution curves and lets the user redraw it with the mouse.
    Every edit is one undoable step: a whole drag, FLAT, RAMP, STEP, or one key press. From the keyboard, Left and
    Right pick a point and Up and Down move it (Page Up and Page Down by a tenth); screen readers hear the picked point. */
class EvoCurveEditor : public juce::Component, private juce::Timer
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

private:
    void endDragGesture();
    void recordEdit (const CurvePoints& before, const CurvePoints& after, const juce::String& name);
    void timerCallback() override;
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
    juce::TextButton flatButton { "FLAT" };
    juce::TextButton rampButton { "RAMP" };
    juce::TextButton stepButton { "STEP" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EvoCurveEditor)
};

} // namespace vorzel
