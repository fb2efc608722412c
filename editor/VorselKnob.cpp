#include "editor/VorselKnob.h"

#include "editor/VorselLookAndFeel.h"

VorselKnob::VorselKnob (const juce::String& caption, juce::AudioProcessorValueTreeState& apvts,
                        const juce::String& parameterIdToUse, VorselLookAndFeel* lookAndFeel) :
    parameterId (parameterIdToUse)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 58, 14);
    slider.setLookAndFeel (lookAndFeel);
    addAndMakeVisible (slider);

    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setLookAndFeel (lookAndFeel);
    addAndMakeVisible (label);

    if (apvts.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, parameterId, slider);
}

void VorselKnob::resized()
{
    const int captionHeight = juce::jmin (getHeight(), 16);
    label.setBounds (0, getHeight() - captionHeight, getWidth(), captionHeight);
    slider.setBounds (0, 0, getWidth(), getHeight() - captionHeight);
}
