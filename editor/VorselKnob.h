#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class VorselLookAndFeel;

/** A rotary knob with an editable value box under it and a caption under that, bound to one parameter. */
class VorselKnob : public juce::Component
{
public:
    VorselKnob (const juce::String& caption, juce::AudioProcessorValueTreeState& apvts, const juce::String& parameterId,
                VorselLookAndFeel* lookAndFeel);

    void resized() override;

    juce::Slider& getSlider() noexcept { return slider; }
    const juce::Label& getLabel() const noexcept { return label; }
    const juce::String& getParameterId() const noexcept { return parameterId; }

private:
    juce::Slider slider;
    juce::Label label;
    // Empty when the parameter is unknown: the knob still turns but writes nothing.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String parameterId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorselKnob)
};
