// The editor's four file actions: each opener launches a dialog and forwards the chosen file to a completion.
#include "editor/TesselAudioProcessorEditor.h"

#include "engine/TesselAudioProcessor.h"
#include "engine/platform/UserFolders.h"

namespace
{
constexpr int defaultCycleSize = 2048;
constexpr int smallestCycleSize = 16;
const juce::String loadFailedText { "Load failed!" };
const juce::String noFileText { "No file loaded" };
const juce::String loadingText { "Loading..." };
} // namespace

void TesselAudioProcessorEditor::openWavetableChooser (int slot)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Select wavetable .wav", vorzel::getUserProfileFolder(), "*.wav", true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this, slot] (const juce::FileChooser& chooser) { wavetableChosen (slot, chooser.getResult()); });
}

void TesselAudioProcessorEditor::openSavePresetChooser()
{
    fileChooser = std::make_unique<juce::FileChooser> (
        "Save preset as...", TesselAudioProcessor::getPresetFolder().getChildFile ("New Preset.vorsl"), "*.vorsl", true);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this] (const juce::FileChooser& chooser) { savePresetChosen (chooser.getResult()); });
}

void TesselAudioProcessorEditor::openLoadPresetChooser()
{
    fileChooser =
        std::make_unique<juce::FileChooser> ("Open preset...", TesselAudioProcessor::getPresetFolder(), "*.vorsl", true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser) { loadPresetChosen (chooser.getResult()); });
}

//==============================================================================
void TesselAudioProcessorEditor::wavetableChosen (int slot, const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return; // cancelled

    // Read when the file arrives; the field keeps what was typed even where the loader picks another size.
    loadWavetableInto (slot, file, requestedCycleSize (getCycleSizeEditor (slot).getText().getIntValue()));
}

int TesselAudioProcessorEditor::requestedCycleSize (int typedOrTagged)
{
    return typedOrTagged < smallestCycleSize ? defaultCycleSize : typedOrTagged;
}

void TesselAudioProcessorEditor::loadWavetableInto (int slot, const juce::File& file, int requestedCycleSize,
                                                    std::function<void()> onLoaded)
{
    // The file is decoded on a background thread; the window stays responsive meanwhile.
    getStrip (slot).getFileNameLabel().setText (loadingText, juce::dontSendNotification);
    const int request = ++wavetableRequests[static_cast<size_t> (slot)];
    audioProcessor.loadWavetableInBackground (
        file, requestedCycleSize, slot,
        [safeThis = juce::Component::SafePointer<TesselAudioProcessorEditor> (this), slot, request, onLoaded] (bool loaded)
        {
            // A load superseded by a later one into the same slot leaves the label to that one.
            if (safeThis == nullptr || safeThis->wavetableRequests[static_cast<size_t> (slot)] != request)
                return;
            // On failure the slot still plays its previous table.
            safeThis->getStrip (slot).getFileNameLabel().setText (
                loaded ? safeThis->audioProcessor.getSlotFileName (slot) : loadFailedText, juce::dontSendNotification);
            if (loaded && onLoaded != nullptr)
                onLoaded();
        });
}

void TesselAudioProcessorEditor::savePresetChosen (const juce::File& chosen)
{
    if (chosen == juce::File())
        return; // cancelled

    // ".VORSL" typed in other letter case is kept as typed.
    const auto file = chosen.getFileExtension().toLowerCase() == ".vorsl" ? chosen : chosen.withFileExtension (".vorsl");

    if (audioProcessor.savePresetFile (file))
        presetNameLabel.setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
    else
        presetNameLabel.setText ("Save failed!", juce::dontSendNotification);
}

void TesselAudioProcessorEditor::loadPresetChosen (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return; // cancelled

    // Read and decoded on a background thread; the sound changes on this thread once everything is ready.
    presetNameLabel.setText (loadingText, juce::dontSendNotification);
    audioProcessor.loadPresetFileInBackground (
        file,
        [safeThis = juce::Component::SafePointer<TesselAudioProcessorEditor> (this), file] (bool loaded)
        {
            if (safeThis == nullptr)
                return;
            if (loaded)
                safeThis->showLoadedPreset (file);
            else
                safeThis->presetNameLabel.setText (loadFailedText, juce::dontSendNotification);
        });
}

void TesselAudioProcessorEditor::showLoadedPreset (const juce::File& file)
{
    presetNameLabel.setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
    showSlot (0);
    showSlot (1);
}

void TesselAudioProcessorEditor::showSlot (int slot)
{
    // A slot the preset could not reload keeps its previous table, and that is what is shown.
    auto& label = getStrip (slot).getFileNameLabel();
    const bool loaded = audioProcessor.isSlotLoaded (slot);
    label.setText (loaded ? audioProcessor.getSlotFileName (slot) : noFileText, juce::dontSendNotification);
    if (loaded)
        getCycleSizeEditor (slot).setText (juce::String (audioProcessor.getSlotCycleSize (slot)), false);
}
