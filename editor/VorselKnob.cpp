/*
 * Ties one rotary slider and its caption to a parameter and turns the value into readout text. The
 * constructor points the slider's callbacks back at the knob, so they end in readoutChanged(),
 * which hands the knob itself to whoever set onReadoutChange.
 */
#include "editor/VorselKnob.h"

#include "editor/KnobValueText.h"
#include "editor/VorselLookAndFeel.h"

namespace vorzel
{

VorselKnob::VorselKnob (const layout::KnobSpec& spec, juce::AudioProcessorValueTreeState& apvts, VorselLookAndFeel* lookAndFeel) :
    parameterId (spec.parameterId), name (spec.name), unit (spec.unit), parameter (apvts.getParameter (spec.parameterId))
{
    setComponentID (parameterId); // found by its parameter, as a host names it
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 58, 14);
    slider.setLookAndFeel (lookAndFeel);
    addAndMakeVisible (slider);

    label.setText (spec.caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setLookAndFeel (lookAndFeel);
    label.setAccessible (false); // the knob's own title says it in full
    addAndMakeVisible (label);

    if (parameter != nullptr)
    {
        // Made before onValueChange is assigned, so the initial value it pushes into the slider
        // does not reach that callback.
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, parameterId, slider);
        slider.setAccessibleStep (parameter->getNormalisableRange().interval);
    }

    slider.setTitle (name);
    slider.describeValue = [this] (double value) { return getValueText (value); };
    slider.onReadoutChange = [this] { readoutChanged(); };
    // Automation and preset loads move the slider too; the check keeps a knob that does not want
    // its readout quiet.
    slider.onValueChange = [this]
    {
        if (slider.wantsReadout())
            readoutChanged();
    };
    slider.keepValueBoxOutOfFocusOrder();
}

void VorselKnob::resized()
{
    // The caption takes the bottom 16 pixels: a height of 80 leaves the slider 64, a height of 10
    // leaves it none.
    const int captionHeight = juce::jmin (getHeight(), 16);
    label.setBounds (0, getHeight() - captionHeight, getWidth(), captionHeight);
    slider.setBounds (0, 0, getWidth(), getHeight() - captionHeight);
}

juce::String VorselKnob::getValueText (double value)
{
    // Without a parameter there is no unit formatting, so the slider's own text stands in.
    return parameter != nullptr ? knobValueText (*parameter, unit, value) : slider.getTextFromValue (value);
}

juce::String VorselKnob::getReadout()
{
    return name + " " + getValueText (slider.getValue());
}

void VorselKnob::readoutChanged()
{
    if (onReadoutChange != nullptr)
        onReadoutChange (*this);
}

} // namespace vorzel
