#pragma once

#include "editor/EditorLayout.h"
#include "editor/KnobSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vorzel
{

class VorselLookAndFeel;

/** A rotary knob with an editable value box under it and a caption under that, bound to one parameter.
    While it is hovered, dragged or focused it asks for its readout ("Osc 1 Attack 0.010 s") to be shown. */
class VorselKnob : public juce::Component
{
public:
    VorselKnob (const layout::KnobSpec& spec, juce::AudioProcessorValueTreeState& apvts, VorselLookAndFeel* lookAndFeel);

    void resized() override;

    KnobSlider& getSlider() noexcept { return slider; }
    const juce::Label& getLabel() const noexcept { return label; }
    const juce::String& getParameterId() const noexcept { return parameterId; }

    /** The knob's name and value with its unit, e.g. "Cutoff 1200.0 Hz". */
    juce::String getReadout();
    /** The value with its unit, as a screen reader speaks it. */
    juce::String getValueText (double value);
    bool wantsReadout() const noexcept { return slider.wantsReadout(); }

    /** Called when the readout should appear, change or go (check wantsReadout()). */
    std::function<void (VorselKnob&)> onReadoutChange;

private:
    void readoutChanged();

    KnobSlider slider;
    juce::Label label;
    // Empty when the parameter is unknown: the knob still turns but writes nothing.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String parameterId;
    juce::String name;
    juce::String unit;
    const juce::RangedAudioParameter* parameter = nullptr; // owned by the processor, which outlives the editor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorselKnob)
};

} // namespace vorzel
