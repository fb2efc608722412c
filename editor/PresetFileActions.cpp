/*
 * Runs the save and load dialogs for preset files and reports each outcome in the name label. A
 * chooser's result goes to save, which finishes at once, or to load, which hands the reading to
 * the processor and ends in a callback. A successful load goes through showLoaded, the one place
 * that changes the current preset and tells the rest of the editor. Saving changes the label but
 * not the current preset.
 */
#include "editor/PresetFileActions.h"

#include "editor/LoadStatusTexts.h"
#include "engine/TesselAudioProcessor.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/UserPresetFolder.h"

#include <utility>

namespace vorzel
{

namespace
{
const juce::String presetExtension { ".vorsl" };
const juce::String saveFailedText { "Save failed!" };
} // namespace

PresetFileActions::PresetFileActions (TesselAudioProcessor& processorToUse, juce::Label& nameLabelToUse,
                                      std::function<void()> onSoundReplacedToUse) :
    processor (processorToUse), nameLabel (nameLabelToUse), onSoundReplaced (std::move (onSoundReplacedToUse))
{
}

void PresetFileActions::openSaveChooser()
{
    // Kept in a member because the dialog outlives this call; the load chooser shares it, so
    // opening one replaces the other.
    fileChooser = std::make_unique<juce::FileChooser> ("Save preset as...", saveChooserStartFile (getUserDocumentsFolder()),
                                                       "*" + presetExtension, true);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this] (const juce::FileChooser& chooser) { save (chooser.getResult()); });
}

juce::File PresetFileActions::saveChooserStartFile (const juce::File& documents)
{
    return userpresets::folderForSaving (documents).getChildFile ("New Preset" + presetExtension);
}

void PresetFileActions::openLoadChooser()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Open preset...", TesselAudioProcessor::getPresetFolder(),
                                                       "*" + presetExtension, true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser) { load (chooser.getResult()); });
}

void PresetFileActions::save (const juce::File& chosen)
{
    if (chosen == juce::File())
        return; // cancelled

    // The comparison ignores letter case: "Lead.VORSL" is kept as it is, while "Lead" and
    // "Lead.wav" both become "Lead.vorsl".
    const auto file =
        chosen.getFileExtension().toLowerCase() == presetExtension ? chosen : chosen.withFileExtension (presetExtension);
    nameLabel.setText (processor.savePresetFile (file) ? file.getFileNameWithoutExtension() : saveFailedText,
                       juce::dontSendNotification);
}

void PresetFileActions::load (const juce::File& file)
{
    // Returning before the label is touched keeps the name it shows.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return; // cancelled

    // Read and decoded on a background thread; the sound changes on this thread once everything is ready.
    nameLabel.setText (loadStatus::loading, juce::dontSendNotification);
    // The callback may run after the editor has closed, hence the weak reference. It holds its own
    // copy of the file, as the caller's may be gone by then.
    processor.loadPresetFileInBackground (file,
                                          [weakThis = juce::WeakReference<PresetFileActions> (this), file] (bool loaded)
                                          {
                                              if (weakThis == nullptr)
                                                  return;
                                              if (loaded)
                                                  weakThis->showLoaded (file);
                                              else
                                                  weakThis->nameLabel.setText (loadStatus::failed, juce::dontSendNotification);
                                          });
}

void PresetFileActions::showLoaded (const juce::File& file)
{
    // Set before onSoundReplaced runs, so that a callback asking for getCurrentPreset gets the new
    // file.
    currentPreset = file;
    nameLabel.setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
    // Calling an empty std::function would throw, so a missing callback is skipped.
    if (onSoundReplaced != nullptr)
        onSoundReplaced();
}

} // namespace vorzel
