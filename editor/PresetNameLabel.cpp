#include "editor/PresetNameLabel.h"

#include <cmath>

namespace vorzel
{

namespace
{
/** A button for screen readers, named after the label's title and the sound's name ("Preset: Velvet Keys"). */
class PresetNameAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    PresetNameAccessibilityHandler (PresetNameLabel& labelToUse, std::function<void()> press) :
        juce::AccessibilityHandler (
            labelToUse, juce::AccessibilityRole::button,
            juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, std::move (press))),
        label (labelToUse)
    {
    }

    juce::String getTitle() const override
    {
        const auto title = label.getTitle();
        return title.isEmpty() ? label.getText() : title + ": " + label.getText();
    }

private:
    PresetNameLabel& label;
};
} // namespace

PresetNameLabel::PresetNameLabel()
{
    setColour (textColourId, juce::Colour (normalColour));
    setJustificationType (juce::Justification::centred);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setEditable (false, false, false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false); // a click opens the menu; the focus stays where it was
}

void PresetNameLabel::paint (juce::Graphics& g)
{
    juce::Label::paint (g);
    if (! highlighted || getText().isEmpty())
        return;

    // The underline spans the text as the look-and-feel centres it.
    const auto font = getLookAndFeel().getLabelFont (*this);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, getText(), 0.0f, 0.0f);
    const auto area = getLocalBounds().toFloat();
    const float width = juce::jmin (area.getWidth(), glyphs.getBoundingBox (0, -1, true).getWidth());
    const float y = std::round (juce::jmin (area.getBottom() - 1.0f, area.getCentreY() + font.getHeight() * 0.5f + 1.0f));
    g.setColour (findColour (textColourId));
    g.fillRect (area.getCentreX() - width * 0.5f, y, width, 1.0f);
}

void PresetNameLabel::setHighlighted (bool shouldBeHighlighted)
{
    if (highlighted == shouldBeHighlighted)
        return;
    highlighted = shouldBeHighlighted;
    setColour (textColourId, juce::Colour (highlighted ? highlightedColour : normalColour));
    repaint();
}

void PresetNameLabel::click()
{
    if (onClick != nullptr)
        onClick();
}

void PresetNameLabel::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    setHighlighted (true);
}

void PresetNameLabel::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    setHighlighted (hasKeyboardFocus (false));
}

void PresetNameLabel::mouseDown (const juce::MouseEvent& e)
{
    // Opens on the press, as a menu button does; a right-click is not one.
    if (e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu())
        click();
}

void PresetNameLabel::mouseUp (const juce::MouseEvent&)
{
    // The label's own editing on a click is not wanted here.
}

void PresetNameLabel::mouseDoubleClick (const juce::MouseEvent&) {}

bool PresetNameLabel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey)
    {
        click();
        return true;
    }
    return false;
}

void PresetNameLabel::focusGained (FocusChangeType)
{
    setHighlighted (true);
}

void PresetNameLabel::focusLost (FocusChangeType)
{
    setHighlighted (mouseOver);
}

std::unique_ptr<juce::AccessibilityHandler> PresetNameLabel::createAccessibilityHandler()
{
    return std::make_unique<PresetNameAccessibilityHandler> (*this, [this] { click(); });
}

} // namespace vorzel
