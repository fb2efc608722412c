#pragma once

#include "app/AppContent.h"
#include "app/ComputerKeyboard.h"
#include "editor/PresetLibraryMenu.h"
#include "engine/library/FactoryLibrary.h"

#include <juce_audio_utils/juce_audio_utils.h>

// The framework's holder of the processor, the audio and MIDI devices and the saved state.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <memory>
#include <vector>

namespace vorzel
{

/** The app's main window "Vorzel": the editor with the on-screen keyboard under it, and in the title bar the
    framework's "Options" menu (audio and MIDI settings, saving, loading and resetting the state), the factory
    sounds (a menu, and the previous and next sound), and the keyboard's show and hide switch. Notes from the
    on-screen and the computer keyboard reach the processor through the same collector as a MIDI device's. */
class AppWindow : public juce::DocumentWindow
{
public:
    AppWindow (const juce::String& title, juce::PropertySet* settings);
    ~AppWindow() override;

    void closeButtonPressed() override;
    void resized() override;
    void activeWindowStatusChanged() override;

    juce::StandalonePluginHolder& getPluginHolder() noexcept { return *pluginHolder; }

private:
    void createContent();
    void deleteContent();
    void showOptionsMenu();
    /** "Save current state..." (saving) or "Load a saved state...": the dialog, then the file through the checked
        writer or reader. */
    void chooseStateFile (bool saving);
    void resetToDefaultState();
    void showSoundsMenu();
    void stepSound (int delta);
    void loadSound (const juce::File& presetFile);
    void loadFirstSound (const juce::File& presetFile);
    /** The preset the editor loaded last, from wherever (this title bar, its sound menu, LOAD, a drop). */
    juce::File currentSound() const;
    void setKeyboardVisible (bool visible);
    juce::Rectangle<int> savedWindowBounds() const;

    juce::PropertySet* settings;
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;
    juce::MidiKeyboardState keyboardState;
    ComputerKeyboard computerKeyboard { keyboardState };
    FactoryLibrary factoryLibrary;
    PresetLibraryMenu soundLibrary; // the factory presets of factoryLibrary, for the menu and previous and next

    juce::TextButton optionsButton { "Options" };
    juce::TextButton soundsButton { "Sounds" };
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton keyboardButton { "Keyboard" };

    std::unique_ptr<AppContent> content;
    std::unique_ptr<juce::FileChooser> stateFileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppWindow)
};

} // namespace vorzel
