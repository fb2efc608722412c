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

bool TesselAudioProcessorEditor::loadWavetableInto (int slot, const juce::File& file, int requestedCycleSize)
{
    auto& label = getStrip (slot).getFileNameLabel();
    const bool loaded = audioProcessor.loadWavetable (file, requestedCycleSize, slot);
    // On failure the slot still plays its previous table.
    label.setText (loaded ? audioProcessor.getSlotFileName (slot) : loadFailedText, juce::dontSendNotification);
    return loaded;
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

    if (! audioProcessor.loadPresetFile (file))
    {
        presetNameLabel.setText (loadFailedText, juce::dontSendNotification);
        return;
    }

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
