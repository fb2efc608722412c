/*
 * Paints text buttons, labels and rotary knobs when JUCE calls the look-and-feel hooks. The
 * constructor stores default colours by ID, while the button and knob drawing takes its accents
 * from the colour members. No drawing method keeps state between calls, so one instance can serve
 * many components.
 */
#include "editor/VorselLookAndFeel.h"

#include "editor/Palette.h"

#include <cmath>

namespace vorzel
{

VorselLookAndFeel::VorselLookAndFeel()
{
    // These are defaults: a colour set on a component itself wins in findColour(), which
    // drawLabel() relies on for its text.
    setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.85f));
    setColour (juce::Slider::textBoxTextColourId, juce::Colours::white.withAlpha (0.7f));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x33000000));
    // Zero alpha leaves the value box without a visible outline.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF3A1A6E));
    setColour (juce::TextButton::textColourOffId, palette::pink);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF1A0A2E));
    setColour (juce::TextEditor::textColourId, palette::blue);
    setColour (juce::TextEditor::outlineColourId, palette::violet);
}

void VorselLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& /*backgroundColour*/,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool on = button.getToggleState();
    // The first match wins: pressed, then hovered, then toggled on. Hovering a button that is on
    // therefore gives 0.75, not 0.85.
    const float alpha = shouldDrawButtonAsDown ? 0.95f : shouldDrawButtonAsHighlighted ? 0.75f : on ? 0.85f : 0.5f;

    // One pixel is left free on each side for the outline, so a 60 pixel button gets a 58 pixel
    // shape. The clamp keeps buttons under 2 pixels from producing a negative size.
    const float w = juce::jmax (0.0f, static_cast<float> (button.getWidth()) - 2.0f);
    const float h = juce::jmax (0.0f, static_cast<float> (button.getHeight()) - 2.0f);
    const juce::Rectangle<float> r (1.0f, 1.0f, w, h);

    // Being on swaps the gradient's ends, which together with the thicker outline tells the two
    // states apart.
    const auto start = on ? accentBlue : accentPink;
    const auto end = on ? accentPink : accentBlue;

    g.setGradientFill (
        juce::ColourGradient (start.withAlpha (alpha), 1.0f, 1.0f, end.withAlpha (0.7f * alpha), w + 1.0f, h + 1.0f, false));
    g.fillRoundedRectangle (r, 4.0f);

    g.setColour (accentPink.withAlpha (0.8f));
    g.drawRoundedRectangle (r, 4.0f, on ? 1.5f : 1.0f);
}

void VorselLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool /*shouldDrawButtonAsHighlighted*/,
                                        bool /*shouldDrawButtonAsDown*/)
{
    g.setFont (juce::Font (11.5f));
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    // A single line is allowed, so a long caption is squeezed and then shortened rather than
    // wrapped.
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred, 1);
}

juce::Font VorselLookAndFeel::getLabelFont (juce::Label&)
{
    return juce::Font (11.0f);
}

void VorselLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto font = getLabelFont (label);
    g.setFont (font);
    g.setColour (label.findColour (juce::Label::textColourId));

    // Counts the whole lines that fit: a 24 pixel label with the 11 pixel font gets 2. A label
    // lower than one line still gets 1.
    const int maxLines = juce::jmax (1, static_cast<int> (static_cast<float> (label.getHeight()) / font.getHeight()));
    // The final zero asks JUCE for its default limit on squeezing text horizontally.
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), maxLines, 0.0f);
}

void VorselLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // Four pixels are kept clear on each side. A 60 x 60 slider at the origin gives w = h = 52, a
    // radius of 26 and a centre at (30, 30).
    const float x0 = static_cast<float> (x) + 4.0f;
    const float y0 = static_cast<float> (y) + 4.0f;
    const float w = static_cast<float> (juce::jmax (0, width - 8));
    const float h = static_cast<float> (juce::jmax (0, height - 8));
    const float radius = w / 2.0f; // from the width alone, so a wide rectangle keeps a short pointer
    const float cx = x0 + radius;
    const float cy = y0 + h / 2.0f;

    // Glow over the whole slider rectangle.
    g.setGradientFill (
        juce::ColourGradient (accentPink.withAlpha (0.35f), cx, cy, accentBlue.withAlpha (0.0f), cx + radius, cy, true));
    // Adds the four pixel margin back, so the glow reaches the edges of the rectangle.
    g.fillEllipse (x0 - 4.0f, y0 - 4.0f, juce::jmax (0.0f, w + 8.0f), juce::jmax (0.0f, h + 8.0f));

    // Ring in the colour of the current position.
    const auto ringColour = accentPink.interpolatedWith (accentBlue, sliderPos);
    // Position 0 is pure pink and 1 pure blue, with a blend between them.
    g.setColour (ringColour);
    g.drawEllipse (x0, y0, w, h, 2.0f);

    // Body, lit from the upper left.
    g.setGradientFill (juce::ColourGradient (knobBodyColour.brighter (0.15f), cx - 0.3f * radius, cy - 0.4f * radius,
                                             knobBodyColour.darker (0.3f), cx + 0.3f * radius, cy + 0.4f * radius, true));
    // Inset by two pixels so that the body does not cover the ring.
    g.fillEllipse (x0 + 2.0f, y0 + 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f));

    // Pointer and its tip dot.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // JUCE measures rotary angles clockwise from twelve o'clock, hence sine for x and a subtracted
    // cosine for y.
    const float sinA = std::sin (angle);
    const float cosA = std::cos (angle);
    // The tip stops 10 pixels inside the radius. With a radius of 26 and an angle of 0 it lies 16
    // pixels straight above the centre, at (30, 14).
    const float tipX = cx + (radius - 10.0f) * sinA;
    const float tipY = cy - (radius - 10.0f) * cosA;

    juce::Path pointer;
    // Starts slightly off the centre, at 15 percent of the radius, along the same direction as the
    // tip.
    pointer.startNewSubPath (cx + 0.15f * radius * sinA, cy - 0.15f * radius * cosA);
    pointer.lineTo (tipX, tipY);
    g.setColour (ringColour.brighter (0.5f));
    g.strokePath (pointer, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Drawn last so that the dot sits on top of the pointer's end; subtracting 2.5 centres the 5
    // pixel circle on the tip.
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.fillEllipse (tipX - 2.5f, tipY - 2.5f, 5.0f, 5.0f);
}

} // namespace vorzel
