#pragma once

#include "editor/EvoCurveEditor.h"
#include "editor/VorselKnob.h"
#include "editor/VorselLookAndFeel.h"
#include "editor/WavetableDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class TesselAudioProcessor;

/** The plug-in's window content: a fixed 1190 x 680 surface with knobs, toggles, curve editors,
    wavetable displays and the wavetable and preset file controls. */
class TesselAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int numKnobs = 48;
    static constexpr int numSections = 13;
    static constexpr int numToggles = 4;

    explicit TesselAudioProcessorEditor (TesselAudioProcessor& processor);
    ~TesselAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    // File actions: each opener launches its dialog and forwards the chosen file to the matching completion.
    void openWavetableChooser (int slot);
    void openSavePresetChooser();
    void openLoadPresetChooser();

    /** Loads the chosen file into a slot with the cycle size typed in that slot's field. */
    void wavetableChosen (int slot, const juce::File& file);
    /** Saves the sound to the chosen file, adding the .vorsl extension when it is missing. */
    void savePresetChosen (const juce::File& file);
    /** Loads the chosen preset and shows what the slots hold afterwards. */
    void loadPresetChosen (const juce::File& file);

    //==============================================================================
    // Read-outs of the controls, for tests and tools.
    VorselKnob& getKnob (int index) { return knobs[static_cast<size_t> (index)]; }
    juce::TextButton& getToggleButton (int index);
    const juce::Label& getSectionLabel (int index) const { return sectionLabels[static_cast<size_t> (index)]; }
    EvoCurveEditor& getCurveEditor (int curve) { return curve == 1 ? evoCurveEditorB : evoCurveEditorA; }
    WavetableDisplay& getWavetableDisplay (int slot) { return slot == 1 ? wavetableDisplayB : wavetableDisplayA; }
    juce::TextButton& getLoadWavetableButton (int slot) { return slot == 1 ? loadWavetableBButton : loadWavetableAButton; }
    const juce::Label& getFileNameLabel (int slot) const { return slot == 1 ? fileNameLabelB : fileNameLabelA; }
    juce::TextEditor& getCycleSizeEditor (int slot) { return slot == 1 ? cycleSizeEditorB : cycleSizeEditorA; }
    const juce::Label& getPresetNameLabel() const { return presetNameLabel; }
    juce::TextButton& getSavePresetButton() { return savePresetButton; }
    juce::TextButton& getLoadPresetButton() { return loadPresetButton; }

private:
    void setUpTopBar();
    void setUpToggles();
    void setUpWavetableStrip (int slot);
    /** Shows in the slot's strip what the slot holds: its file name and cycle size, or "No file loaded". */
    void showSlot (int slot);

    TesselAudioProcessor& audioProcessor;
    VorselLookAndFeel editorLookAndFeel; // declared before every component, so it outlives them all

    std::array<VorselKnob, numKnobs> knobs;
    EvoCurveEditor evoCurveEditorA;
    EvoCurveEditor evoCurveEditorB;
    std::array<juce::Label, numSections> sectionLabels;
    WavetableDisplay wavetableDisplayA;
    WavetableDisplay wavetableDisplayB;

    juce::TextButton loadWavetableAButton;
    juce::Label fileNameLabelA;
    juce::Label cycleLabelA;
    juce::TextEditor cycleSizeEditorA;
    juce::TextButton loadWavetableBButton;
    juce::Label fileNameLabelB;
    juce::Label cycleLabelB;
    juce::TextEditor cycleSizeEditorB;

    juce::TextButton savePresetButton;
    juce::TextButton loadPresetButton;
    juce::Label presetNameLabel;
    juce::Label subtitleLabel;

    juce::TextButton interpButton { "INTERP" };
    juce::TextButton pvFiltButton { "PV FILT" };
    juce::TextButton velFrmButton { "VEL>FRM" };
    juce::TextButton evoCarryButton { "EVO CARRY" };
    // Keep each toggle in step with its parameter (preset loads, host automation); empty for a missing parameter.
    std::array<std::unique_ptr<juce::ParameterAttachment>, numToggles> toggleAttachments;

    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselAudioProcessorEditor)
};
