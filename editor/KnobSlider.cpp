/*
 * Turns mouse drags, wheel notches, key presses and screen reader input into value changes on a
 * rotary slider. Drags follow a running proportion of the knob's travel, while wheel and keys
 * share one stepping routine that opens its own gesture. Alongside the value, three flags for
 * hovering, dragging and keyboard use are kept through one setter, which tells the owner when the
 * readout may have to appear or go.
 */
#include "editor/KnobSlider.h"

#include <cmath>

namespace vorzel
{

namespace
{
/** Exposes the knob to screen readers as a slider whose value reads with its unit ("0.010 s"). */
class KnobValueInterface : public juce::AccessibilityValueInterface
{
public:
    explicit KnobValueInterface (KnobSlider& sliderToUse) : slider (sliderToUse) {}

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return slider.getValue(); }
    void setValue (double newValue) override
    {
        // Held for the whole call, so a change from a screen reader is bracketed by drag start and
        // end like one from the mouse.
        const juce::Slider::ScopedDragNotification gesture (slider);
        slider.setValue (newValue, juce::sendNotificationSync);
    }
    juce::String getCurrentValueAsString() const override { return slider.valueDescription (slider.getValue()); }
    void setValueAsString (const juce::String& text) override { setValue (slider.getValueFromText (text)); }
    AccessibleValueRange getRange() const override
    {
        return { { slider.getMinimum(), slider.getMaximum() }, slider.getAccessibleStep() };
    }

private:
    KnobSlider& slider;
};

bool isFineDrag (const juce::ModifierKeys& mods)
{
    return mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown();
}
} // namespace

KnobSlider::KnobSlider()
{
    setWantsKeyboardFocus (true);
}

juce::String KnobSlider::valueDescription (double value)
{
    return describeValue != nullptr ? describeValue (value) : getTextFromValue (value);
}

void KnobSlider::moveByFineSteps (int steps)
{
    // Checked before the gesture opens, so a call that cannot move anything sends no empty begin
    // and end.
    if (steps == 0 || ! isEnabled() || getMaximum() <= getMinimum())
        return;

    const ScopedDragNotification gesture (*this);
    const double start = getValue();
    const double startProportion = valueToProportionOfLength (start);
    // A value with coarse steps (an octave, a choice) moves to its next step instead of standing still.
    for (int k = std::abs (steps); k <= 1000; ++k)
    {
        // Each try is measured from the starting proportion, so failed tries do not add up. On a
        // linear range of -2 to 2 in steps of 1, starting at 0, one step tries 0.505, which snaps
        // back to 0; the tries go on to about 0.625 (k near 25), where the value becomes 1.
        // Reaching either end of the travel also stops the search.
        const double proportion = juce::jlimit (0.0, 1.0, startProportion + (steps < 0 ? -k : k) * fineStep);
        setValue (proportionOfLengthToValue (proportion), juce::sendNotificationSync);
        if (getValue() != start || proportion <= 0.0 || proportion >= 1.0)
            break;
    }
}

//==============================================================================
void KnobSlider::setReadoutState (bool& flag, bool state)
{
    // The flag is one of the three behind wantsReadout(). Setting it to the state it already has
    // calls nobody, so repeated key presses do not repeat the callback.
    if (flag == state)
        return;
    flag = state;
    if (onReadoutChange != nullptr)
        onReadoutChange();
}

void KnobSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    setReadoutState (hovered, true);
}

void KnobSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    setReadoutState (hovered, false);
}

void KnobSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e); // begins the gesture, or resets on Alt-click
    lastDragY = e.position.y;
    // The drag keeps its own proportion instead of rereading the value each time: on a coarsely
    // stepped knob, small movements add up here until the next step is reached, rather than being
    // lost to snapping.
    dragProportion = valueToProportionOfLength (getValue());
    // Popup-menu and Alt clicks leave this false, which also makes mouseDrag ignore the movement
    // that follows them.
    setReadoutState (dragging, isEnabled() && ! e.mods.isPopupMenu() && ! e.mods.isAltDown());
}

void KnobSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Relative steps, so pressing or releasing Shift mid-drag changes the speed without a jump.
    const double pixels = static_cast<double> (lastDragY - e.position.y);
    lastDragY = e.position.y;
    // One pixel up adds 0.004, so 250 pixels cover the full travel; with a fine-drag modifier it
    // adds 0.0004. Clamping the running proportion means that a drag past the end responds at once
    // when it turns back.
    dragProportion =
        juce::jlimit (0.0, 1.0, dragProportion + pixels * travelPerPixel * (isFineDrag (e.mods) ? fineDragFactor : 1.0));
    setValue (proportionOfLengthToValue (dragProportion), juce::sendNotificationSync);
}

void KnobSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e); // ends the gesture
    setReadoutState (dragging, false);
}

void KnobSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The stronger axis wins, with horizontal movement negated. Only the sign is used below, so a
    // large delta still counts as one step.
    const float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (! isEnabled() || delta == 0.0f || e.mods.isAnyMouseButtonDown())
    {
        // The plain component version hands the event on to the parent, so a surrounding view can
        // still scroll.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    if (e.eventTime == lastWheelTime)
        return; // some systems deliver one notch twice
    lastWheelTime = e.eventTime;
    moveByFineSteps (((delta > 0.0f) != wheel.isReversed) ? 1 : -1);
}

bool KnobSlider::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false; // Ctrl+Z and friends belong to the editor

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        moveByFineSteps (1);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        moveByFineSteps (-1);
    else if (code == juce::KeyPress::pageUpKey)
        moveByFineSteps (10);
    else if (code == juce::KeyPress::pageDownKey)
        moveByFineSteps (-10);
    else
        return false;

    // Set after the move, so the callback from the first key press already finds the new value.
    setReadoutState (keyboardInUse, true);
    return true;
}

void KnobSlider::focusGained (FocusChangeType cause)
{
    juce::Slider::focusGained (cause);
    if (cause == focusChangedByTabKey)
        setReadoutState (keyboardInUse, true);
}

void KnobSlider::focusLost (FocusChangeType cause)
{
    juce::Slider::focusLost (cause);
    setReadoutState (keyboardInUse, false);
}

//==============================================================================
void KnobSlider::keepValueBoxOutOfFocusOrder()
{
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            box->setWantsKeyboardFocus (false);
            box->setAccessible (false);
        }
}

// The slider rebuilds or re-enables its value box on these two; each time it would become a Tab stop again.
void KnobSlider::lookAndFeelChanged()
{
    // The base call must come first: the pass after it has to find the newly built box among the
    // children.
    juce::Slider::lookAndFeelChanged();
    keepValueBoxOutOfFocusOrder();
}

void KnobSlider::enablementChanged()
{
    juce::Slider::enablementChanged();
    keepValueBoxOutOfFocusOrder();
}

std::unique_ptr<juce::AccessibilityHandler> KnobSlider::createAccessibilityHandler()
{
    // Replaces the slider's stock handler so that the spoken value comes from valueDescription().
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::slider, juce::AccessibilityActions {},
        juce::AccessibilityHandler::Interfaces { std::make_unique<KnobValueInterface> (*this) });
}

} // namespace vorzel
