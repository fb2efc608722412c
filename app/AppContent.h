#pragma once

#include "app/ComputerKeyboard.h"
#include "app/KeyboardPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vorzel
{

/** What the app's window shows: the processor's editor, with the on-screen keyboard under it when that is shown.
    It follows the editor's size (the editor zooms, and the keyboard with it), so the window around it does too. */
class AppContent : public juce::Component, private juce::ComponentListener
{
public:
    AppContent (juce::AudioProcessor& processor, juce::MidiKeyboardState& state, ComputerKeyboard& computerKeyboard,
                bool keyboardVisible);
    ~AppContent() override;

    void resized() override;

    void setKeyboardVisible (bool shouldBeVisible);
    bool isKeyboardVisible() const noexcept { return keyboardPanel.isVisible(); }

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    KeyboardPanel& getKeyboardPanel() noexcept { return keyboardPanel; }

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void fitToEditor();
    float keyboardScale() const;

    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    KeyboardPanel keyboardPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppContent)
};

} // namespace vorzel
