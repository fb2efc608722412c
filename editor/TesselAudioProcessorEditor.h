#pragma once

#include "editor/EditorSurface.h"
#include "editor/EditorZoom.h"
#include "editor/EvoCurveEditor.h"
#include "editor/KnobValuePopup.h"
#include "editor/OscillatorStrip.h"
#include "editor/ParameterUndoRecorder.h"
#include "editor/VorselKnob.h"
#include "editor/VorselLookAndFeel.h"
#include "editor/WavetableDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TesselAudioProcessor;

/** The plug-in's window content: knobs, toggles, curve editors, wavetable displays and the wavetable and preset file
    controls, laid out on a 1190 x 680 surface that the editor shows at the zoom the user chose. Changes made here can
    be undone and redone (Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y, or the context menu on the background). Files dropped on it
    load: a .vorsl preset anywhere, an audio file on an oscillator's display into that oscillator. */
class TesselAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget
{
public:
    static constexpr int numKnobs = 48;
    static constexpr int numSections = 13;
    static constexpr int numToggles = 4;

    /** Opens at the zoom kept in the given settings file (see vorzel::zoom::ZoomPreference::userFile). */
    TesselAudioProcessorEditor (TesselAudioProcessor& processor, juce::File zoomSettingsFile);
    ~TesselAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    //==============================================================================
    // Zoom: the whole surface scales; the host's display scale (setScaleFactor) applies on top.
    int getZoomPercent() const noexcept { return zoomPercent; }
    /** Shows the editor at one of the zoom choices and keeps the choice for the next time. */
    void chooseZoom (int percent);

    //==============================================================================
    // Undo and the context menu
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    /** The background's context menu: Undo, Redo and the zoom choices. */
    juce::PopupMenu createContextMenu();

    //==============================================================================
    // File actions: each opener launches its dialog and forwards the chosen file to the matching completion.
    void openWavetableChooser (int slot);
    void openSavePresetChooser();
    void openLoadPresetChooser();

    /** Loads the chosen file into a slot with the cycle size typed in that slot's field. */
    void wavetableChosen (int slot, const juce::File& file);
    /** Saves the sound to the chosen file, adding the .vorsl extension when it is missing. */
    void savePresetChosen (const juce::File& file);
    /** Loads the chosen preset (decoded in the background; the name says "Loading..." meanwhile) and shows what
        the slots hold afterwards. */
    void loadPresetChosen (const juce::File& file);
    /** Shows a preset that was just loaded: its name, and what the slots hold now. */
    void showLoadedPreset (const juce::File& file);

    //==============================================================================
    // Drag and drop of files from the desktop. (x, y) are in the editor's own coordinates, as the framework gives them.
    /** One file at a time: a .vorsl preset, or an audio file of a kind the wavetable loader reads. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** A preset loads wherever it lands; an audio file loads into the oscillator whose display it lands on, with the
        cycle size its 'clm ' tag names (which then shows in the oscillator's field) or else the one in the field.
        Failures say "Load failed!", as the buttons do, and change nothing. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    /** The oscillator whose wavetable display holds an editor position, or -1. */
    int oscillatorAt (juce::Point<int> editorPosition);

    //==============================================================================
    // Read-outs of the controls, for tests and tools. Bounds are those of the surface, the designed layout.
    EditorSurface& getSurface() noexcept { return surface; }
    VorselKnob& getKnob (int index) { return knobs[static_cast<size_t> (index)]; }
    juce::TextButton& getToggleButton (int index)
    {
        return toggleButtons[static_cast<size_t> (juce::jlimit (0, numToggles - 1, index))];
    }
    const juce::Label& getSectionLabel (int index) const { return sectionLabels[static_cast<size_t> (index)]; }
    EvoCurveEditor& getCurveEditor (int curve) { return curveEditors[curve == 1 ? 1u : 0u]; }
    OscillatorStrip& getStrip (int slot) { return strips[slot == 1 ? 1u : 0u]; }
    WavetableDisplay& getWavetableDisplay (int slot) { return getStrip (slot).getDisplay(); }
    juce::TextButton& getLoadWavetableButton (int slot) { return getStrip (slot).getLoadButton(); }
    const juce::Label& getFileNameLabel (int slot) const { return strips[slot == 1 ? 1u : 0u].getFileNameLabel(); }
    juce::TextEditor& getCycleSizeEditor (int slot) { return getStrip (slot).getCycleSizeEditor(); }
    const juce::Label& getPresetNameLabel() const { return presetNameLabel; }
    juce::TextButton& getSavePresetButton() { return savePresetButton; }
    juce::TextButton& getLoadPresetButton() { return loadPresetButton; }
    const KnobValuePopup& getValuePopup() const noexcept { return valuePopup; }
    /** Every child of the surface in the order a reader meets them; Tab and screen readers follow it. */
    std::vector<juce::Component*> readingOrder();

private:
    void setUpTopBar();
    void setUpToggles();
    void setUpKnobs();
    void setUpReadingOrder();
    void applyZoom (int percent);
    void showReadout (VorselKnob& knob);
    /** The cycle size to ask the loader for: what was typed (or tagged), or 2048 for anything below 16. */
    static int requestedCycleSize (int typedOrTagged);
    /** Loads a wavetable file into a slot with a cycle size, decoded in the background: the strip says
        "Loading..." meanwhile, then the file's name (and onLoaded runs) or "Load failed!". */
    void loadWavetableInto (int slot, const juce::File& file, int requestedCycleSize, std::function<void()> onLoaded = {});
    /** Shows in the slot's strip what the slot holds: its file name and cycle size, or "No file loaded". */
    void showSlot (int slot);

    TesselAudioProcessor& audioProcessor;
    VorselLookAndFeel editorLookAndFeel; // declared before every component, so it outlives them all
    juce::UndoManager undoManager;       // before everything that records into it
    EditorSurface surface;

    std::array<VorselKnob, numKnobs> knobs;
    std::array<EvoCurveEditor, 2> curveEditors;
    std::array<juce::Label, numSections> sectionLabels;
    std::array<OscillatorStrip, 2> strips;

    juce::TextButton savePresetButton;
    juce::TextButton loadPresetButton;
    juce::Label presetNameLabel;
    juce::Label subtitleLabel;

    std::array<juce::TextButton, numToggles> toggleButtons;
    // Keep each toggle in step with its parameter (preset loads, host automation); empty for a missing parameter.
    std::array<std::unique_ptr<juce::ParameterAttachment>, numToggles> toggleAttachments;

    KnobValuePopup valuePopup;
    const VorselKnob* readoutKnob = nullptr; // the knob the popup speaks for, if any
    ParameterUndoRecorder undoRecorder;

    vorzel::zoom::ZoomPreference zoomPreference;
    int zoomPercent = vorzel::zoom::defaultPercent;

    std::unique_ptr<juce::FileChooser> fileChooser;
    std::array<int, 2> wavetableRequests {}; // the latest background load of each slot

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselAudioProcessorEditor)
};
