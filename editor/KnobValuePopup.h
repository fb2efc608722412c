#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorzel
{

/** A small readout of one knob's name and value, placed just above the knob (below it at the top edge),
    so it never covers the knob it speaks for. It takes no clicks and is hidden from screen readers,
    which hear the knob itself. */
class KnobValuePopup : public juce::Component
{
public:
    KnobValuePopup();

    /** Shows the text beside a knob, given in the parent's coordinates. */
    void showFor (juce::Rectangle<int> knobBounds, const juce::String& text);
    void hide();

    const juce::String& getText() const noexcept { return text; }
    void paint (juce::Graphics& g) override;

    static constexpr int height = 20;
    static constexpr int gap = 2;

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobValuePopup)
};

} // namespace vorzel
