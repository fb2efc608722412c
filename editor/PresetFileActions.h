#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vorzel
{

class TesselAudioProcessor;

/** The editor's preset files: SAVE and LOAD with their file choosers, and the preset's name in the top bar. The name
    label says what happened: the preset's name after a save or a load, "Save failed!", "Loading..." while a preset
    is read in the background, or "Load failed!" (the sound then stays as it was). */
class PresetFileActions
{
public:
    /** Writes into the given name label; onSoundReplaced runs after a preset was loaded or shown as loaded, so the
        rest of the editor can show what the sound holds now. */
    PresetFileActions (TesselAudioProcessor& processor, juce::Label& nameLabel, std::function<void()> onSoundReplaced);

    /** Open their dialogs; the chosen file goes to save or load. SAVE's opens in the user's presets folder (see
        userpresets::folderForSaving), LOAD's where TesselAudioProcessor::getPresetFolder says. */
    void openSaveChooser();
    void openLoadChooser();
    /** The file SAVE's chooser starts on, for a user whose Documents folder is `documents`: "New Preset.vorsl" in the
        folder userpresets::folderForSaving gives (which it creates when it can). */
    static juce::File saveChooserStartFile (const juce::File& documents);

    /** Saves the sound to a file, adding the .vorsl extension when it has another one or none (".VORSL" typed in
        another letter case is kept). An empty file (a cancelled dialog) does nothing. */
    void save (const juce::File& chosen);
    /** Loads a preset, read and decoded in the background; a cancelled choice (no file, or one that is gone) does
        nothing. */
    void load (const juce::File& file);
    /** Shows a preset that was just loaded by someone else (the app's sound menu): its name, and what the sound
        holds now. */
    void showLoaded (const juce::File& file);

    /** The preset loaded last (by load or showLoaded, from a menu, a chooser or a drop); an empty File before any.
        The sound menu's Previous and Next step from it. */
    const juce::File& getCurrentPreset() const noexcept { return currentPreset; }

private:
    TesselAudioProcessor& processor;
    juce::Label& nameLabel;
    const std::function<void()> onSoundReplaced;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::File currentPreset;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetFileActions)
    JUCE_DECLARE_NON_COPYABLE (PresetFileActions)
};

} // namespace vorzel
