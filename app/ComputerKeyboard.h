#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace vorzel
{

/** Plays notes from the computer's keyboard into a keyboard state, in the usual two-row piano layout: the home row
    A S D F G H J K L ; are white keys from C, the row above (W E T Y U O P) the black keys between them. Z and X
    shift the octave down and up, C and V the velocity. Keys held with Ctrl, Alt or Cmd are left to others, and
    so is every key a focused text field takes first, since the app attaches this to its window, where key events
    arrive only after the focused control has passed them on. */
class ComputerKeyboard : public juce::KeyListener
{
public:
    static constexpr const char* noteKeys = "awsedftgyhujkolp;"; // C, C#, D, ... E of the next octave
    static constexpr int lowestOctave = 0;
    static constexpr int highestOctave = 8; // the top key (E9) stays inside the MIDI range
    static constexpr int defaultOctave = 4; // A plays middle C (note 60, C4)
    static constexpr int defaultVelocity = 100;
    static constexpr int velocityStep = 20;

    explicit ComputerKeyboard (juce::MidiKeyboardState& state, int midiChannel = 1);
    ~ComputerKeyboard() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;

    /** Octave of the A key's note: note = 12 * (octave + 1), so octave 4 plays 60. */
    int getOctave() const noexcept { return octave; }
    void setOctave (int newOctave);
    /** Velocity of the notes it plays, 1 to 127. */
    int getVelocity() const noexcept { return velocity; }
    void setVelocity (int newVelocity);
    /** The note a key plays at the present octave, or -1 for a key that plays none. */
    int noteForKey (int keyCode) const noexcept;
    /** The lowest and highest notes the keys reach at the present octave. */
    juce::Range<int> playableNotes() const noexcept;

    /** Ends every note it started (the window lost focus, so key releases would go elsewhere). */
    void releaseAll();

    /** Called after the octave or the velocity changed. */
    std::function<void()> onSettingsChange;
    /** Tells whether a key is down now; the framework's own view of the keyboard unless a test replaces it. */
    std::function<bool (int keyCode)> isKeyDown = [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };

private:
    static int normalisedKeyCode (const juce::KeyPress& key) noexcept;

    juce::MidiKeyboardState& state;
    const int channel;
    int octave = defaultOctave;
    int velocity = defaultVelocity;
    std::map<int, int> heldKeys; // key code -> the note it started

    JUCE_DECLARE_NON_COPYABLE (ComputerKeyboard)
};

} // namespace vorzel
