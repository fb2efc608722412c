#pragma once

#include "app/ComputerKeyboard.h"
#include "app/SignButton.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace vorzel
{

/** The app's on-screen keyboard under the editor: piano keys played with the mouse, the octave the computer keyboard
    plays (with its - and + buttons) and the velocity of both. Drawn in the editor's colours. */
class KeyboardPanel : public juce::Component
{
public:
    static constexpr int height = 96;
    static constexpr int controlsWidth = 150; // octave and velocity controls, left of the keys
    static constexpr int lowestKey = 36;      // C2
    static constexpr int highestKey = 96;     // C7
    static constexpr int keyTop = 8;          // the strip marking the computer keyboard's reach sits above the keys

    KeyboardPanel (juce::MidiKeyboardState& state, ComputerKeyboard& computerKeyboard);
    ~KeyboardPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the computer keyboard's octave and velocity (call after they change). */
    void refresh();

    /** The centre of a key in this panel's coordinates (for tests and the end-to-end check). */
    juce::Point<int> keyCentre (int note) const;

    juce::MidiKeyboardComponent& getKeys() noexcept { return keys; }
    juce::Slider& getVelocitySlider() noexcept { return velocitySlider; }
    SignButton& getOctaveDownButton() noexcept { return octaveDown; }
    SignButton& getOctaveUpButton() noexcept { return octaveUp; }
    const juce::Label& getOctaveLabel() const noexcept { return octaveLabel; }

private:
    ComputerKeyboard& computerKeyboard;
    juce::MidiKeyboardComponent keys;
    juce::Label octaveCaption, octaveLabel, velocityCaption;
    SignButton octaveDown { SignButton::Sign::minus }, octaveUp { SignButton::Sign::plus };
    juce::Slider velocitySlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardPanel)
};

} // namespace vorzel
