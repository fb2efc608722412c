#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vorzel
{

/** The sound's name in the top bar, which also opens the sound menu: a left click, or Return or Space while it has
    the keyboard focus, calls onClick. Under the mouse (and while focused) the name brightens and is underlined and the
    mouse cursor becomes a pointing hand, so it reads as something to click. Screen readers meet it as a button named
    after the sound. */
class PresetNameLabel : public juce::Label
{
public:
    PresetNameLabel();

    /** Opens the sound menu. */
    std::function<void()> onClick;

    /** True while the mouse is over it or it has the keyboard focus: the name is shown brighter and underlined. */
    bool isHighlighted() const noexcept { return highlighted; }

    static constexpr juce::uint32 normalColour = 0xFFB0D0FF;
    static constexpr juce::uint32 highlightedColour = 0xFFF0F6FF;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void setHighlighted (bool shouldBeHighlighted);
    void click();

    bool mouseOver = false;
    bool highlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameLabel)
};

} // namespace vorzel
