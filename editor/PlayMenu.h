#pragma once

#include "engine/play/PlaySettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vorzel
{

class TesselAudioProcessor;

/** The "Play" menu: how the sound answers a keyboard player, beyond its parameters. The sustain pedal on or off,
    the pitch bend range (off, or 1 to 24 semitones) and the tuning: a Scala scale (.scl) and optionally a keyboard
    mapping (.kbm), each chosen in a file chooser and read strictly; a file that is refused is named in a message with
    the reason, and the sound stays as it was. The settings belong to the sound: saved with it, not host parameters. */
class PlayMenu
{
public:
    /** Shows a message to the user: a title and a text (the editor puts up a message box). */
    using ShowMessage = std::function<void (const juce::String& title, const juce::String& text)>;

    PlayMenu (TesselAudioProcessor& processor, ShowMessage showMessage);

    /** The menu as the sound's settings are now: the ticks, and the tuning's names. */
    juce::PopupMenu createMenu();

    /** Open the file choosers for a scale and for a keyboard mapping; the chosen file goes to loadScale or
        loadKeyboardMap. */
    void openScaleChooser();
    void openKeyboardMapChooser();

    /** Tunes the sound to a scale file, keeping the keyboard mapping it has. Returns the reason a file was refused
        (and shows it), empty when the tuning took effect; a cancelled choice (no file) does nothing. */
    juce::String loadScale (const juce::File& scaleFile);
    /** Adds a keyboard mapping file to the sound's scale, the same way. */
    juce::String loadKeyboardMap (const juce::File& mapFile);
    /** Drops the keyboard mapping (the scale stays, middle C at 261.626 Hz). */
    void removeKeyboardMap();
    /** Back to 12 equal steps. */
    void useStandardTuning();

    /** One line saying what the keys play: the scale's and the mapping's names, or 12 equal steps. */
    static juce::String describeTuning (const PlaySettings& settings);

    static constexpr const char* menuName = "Play";
    static constexpr const char* sustainText = "Sustain pedal (controller 64)";
    static constexpr const char* bandLimitedText = "Band-limited playback (clean high notes)";
    static constexpr const char* bendText = "Pitch bend range";
    static constexpr const char* tuningHeader = "Tuning";
    static constexpr const char* loadScaleText = "Load Scala scale (.scl)...";
    static constexpr const char* loadMapText = "Load keyboard mapping (.kbm)...";
    static constexpr const char* removeMapText = "Remove keyboard mapping";
    static constexpr const char* standardText = "Standard tuning (12 equal steps)";
    static constexpr const char* refusedTitle = "Tuning file refused";

private:
    /** Shows why a file was refused and returns the reason. */
    juce::String refuse (const juce::String& error);

    TesselAudioProcessor& processor;
    const ShowMessage showMessage;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PlayMenu)
    JUCE_DECLARE_NON_COPYABLE (PlayMenu)
};

} // namespace vorzel
