#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorzel
{

/** The rotary control inside a knob, with the comfort the plain slider lacks: Shift- or Ctrl-drag for fine
    adjustment, one fine step per wheel notch or arrow key, and a readable value for screen readers.
    Every change it makes is one drag gesture, so the parameter sees begin and end around it. */
class KnobSlider : public juce::Slider
{
public:
    KnobSlider();

    /** Knob travel per pixel of vertical drag, and its share under Shift or Ctrl. */
    static constexpr double travelPerPixel = 1.0 / 250.0;
    static constexpr double fineDragFactor = 0.1;
    /** One wheel notch or arrow key moves the knob by this share of its travel, or at least one step of its value. */
    static constexpr double fineStep = 0.005;

    /** Moves the value by a number of fine steps (negative: down) as one gesture. */
    void moveByFineSteps (int steps);

    /** True while the pointer is over the knob, it is dragged, or it is worked from the keyboard (Tab brought focus
        here or an arrow key moved it): its value readout shows. A click's focus alone leaves it when the pointer does. */
    bool wantsReadout() const noexcept { return hovered || dragging || keyboardInUse; }

    /** The value as it is spoken and shown ("0.010 s"); falls back to the slider's own text. */
    std::function<juce::String (double)> describeValue;
    /** Called when wantsReadout() may have changed. */
    std::function<void()> onReadoutChange;
    /** The step screen readers use; the parameter's own step. */
    void setAccessibleStep (double step) noexcept { accessibleStep = step; }
    double getAccessibleStep() const noexcept { return accessibleStep; }

    /** The value box under the knob is no stop of its own for Tab or a screen reader: the knob speaks for it. */
    void keepValueBoxOutOfFocusOrder();

    juce::String valueDescription (double value);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;

    /** What screen readers are given: a slider with the knob's name and its value with the unit. The framework
        asks for it once the knob is in a window; tests ask directly. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void setReadoutState (bool& flag, bool state);

    bool hovered = false;
    bool dragging = false;
    bool keyboardInUse = false;
    float lastDragY = 0.0f;
    double dragProportion = 0.0;
    double accessibleStep = 0.0;
    juce::Time lastWheelTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
};

} // namespace vorzel
