/*
 * Sizes a small text bubble to its content, places it next to a knob and draws it. Each call to
 * show it measures the text and works out the position again, so it follows changes in value, knob
 * and parent width.
 */
#include "editor/KnobValuePopup.h"

namespace vorzel
{

namespace
{
juce::Font popupFont()
{
    return juce::Font (12.0f);
}
} // namespace

KnobValuePopup::KnobValuePopup()
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setAlwaysOnTop (true);
    setVisible (false);
}

void KnobValuePopup::showFor (juce::Rectangle<int> knobBounds, const juce::String& newText)
{
    text = newText;
    const int width = popupFont().getStringWidth (text) + 14;
    // Without a parent width, the limit for x becomes the knob's right edge, which leaves the
    // centred position unclamped on that side.
    const int parentWidth = getParentWidth() > 0 ? getParentWidth() : knobBounds.getRight() + width;

    // Centred over the knob, kept inside the parent; below the knob when there is no room above.
    const int x = juce::jlimit (0, juce::jmax (0, parentWidth - width), knobBounds.getCentreX() - width / 2);
    // A knob at y = 30 puts the popup at 30 - 2 - 20 = 8; at y = 10 the result is -12, so it goes
    // below.
    int y = knobBounds.getY() - gap - height;
    if (y < 0)
        y = knobBounds.getBottom() + gap;

    setBounds (x, y, width, height);
    setVisible (true);
    // False keeps the keyboard focus where it is.
    toFront (false);
    repaint();
}

void KnobValuePopup::hide()
{
    setVisible (false);
}

void KnobValuePopup::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xF01A0A2E));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colour (0xCCFF6EC7));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    g.setFont (popupFont());
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}

} // namespace vorzel
