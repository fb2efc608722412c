#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TesselAudioProcessor;

/** Draws one of the processor's two 32-point evolution curves and lets the user redraw it with the mouse. */
class EvoCurveEditor : public juce::Component, private juce::Timer
{
public:
    EvoCurveEditor (TesselAudioProcessor& processor, int curveIndex, const juce::String& title);
    ~EvoCurveEditor() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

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

private:
    void timerCallback() override;
    void setPointFromMouse (const juce::MouseEvent& e);
    void setAllPoints (const std::function<float (int)>& valueForIndex);
    void toggleStepped();
    bool isStepped() const;
    float pointValue (int index) const;
    juce::String steppedParameterId() const;

    TesselAudioProcessor& processor;
    const int curveIndex;
    const juce::String title;
    int dragIndex = -1;
    juce::TextButton flatButton { "FLAT" };
    juce::TextButton rampButton { "RAMP" };
    juce::TextButton stepButton { "STEP" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EvoCurveEditor)
};
