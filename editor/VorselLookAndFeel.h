/*
 * Overrides the JUCE hooks for text buttons, labels and rotary sliders and holds the colours that
 * their drawing shares. Components refer to a look-and-feel without owning it, so an instance must
 * outlive those it is set on.
 */
#pragma once

#include "editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorzel
{

/** The editor's dark violet style with a pink-to-blue accent: text buttons, labels and rotary knobs. */
class VorselLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VorselLookAndFeel();

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    // Supplies the font for drawLabel() and also for the text editor JUCE opens on an editable
    // label, so both change together.
    juce::Font getLabelFont (juce::Label& label) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider& slider) override;

    // Constant for the object's lifetime, so drawing can read them without any update or repaint
    // logic.
    const juce::Colour accentPink { palette::pink };
    const juce::Colour accentBlue { palette::blue };
    const juce::Colour knobBodyColour { 0xFF2A1A4A };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorselLookAndFeel)
};

} // namespace vorzel
