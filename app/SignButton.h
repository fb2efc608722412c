#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorzel
{

/** A text button whose label, "+" or "-", is drawn as a shape instead of set in a font: it fits however narrow the
    button is, whatever fonts the system has (a glyph wider than the button's text area would be shortened to ".."). The
    background and colours are the look and feel's, as for any text button; the text stays for accessibility. */
class SignButton : public juce::TextButton
{
public:
    enum class Sign
    {
        plus,
        minus
    };

    explicit SignButton (Sign sign);

    Sign getSign() const noexcept { return sign; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    Sign sign;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignButton)
};

} // namespace vorzel
