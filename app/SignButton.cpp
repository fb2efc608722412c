#include "app/SignButton.h"

namespace vorzel
{

SignButton::SignButton (Sign signToShow) : juce::TextButton (signToShow == Sign::plus ? "+" : "-"), sign (signToShow) {}

void SignButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool on = getToggleState();
    getLookAndFeel().drawButtonBackground (g, *this, findColour (on ? buttonOnColourId : buttonColourId),
                                           shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // The size a text button's font would give the sign (0.3 of the height), kept inside the button's edges.
    const auto area = getLocalBounds().toFloat();
    const float thickness = juce::jmax (1.0f, area.getHeight() * 0.06f);
    const float length = juce::jmin (area.getHeight() * 0.3f, area.getWidth() - 4.0f, area.getHeight() - 4.0f);
    if (length < thickness)
        return;
    const auto centre = area.getCentre();
    g.setColour (findColour (on ? textColourOnId : textColourOffId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    juce::Path shape; // one shape, so the crossing of the plus is not painted twice when the colour is see-through
    shape.addRectangle (juce::Rectangle<float> (length, thickness).withCentre (centre));
    if (sign == Sign::plus)
        shape.addRectangle (juce::Rectangle<float> (thickness, length).withCentre (centre));
    g.fillPath (shape);
}

} // namespace vorzel
