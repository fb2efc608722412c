#pragma once

#include "editor/EditorLayout.h"
#include "editor/EditorSurface.h"
#include "editor/EditorZoom.h"
#include "editor/EvoCurveEditor.h"
#include "editor/FileDropRouter.h"
#include "editor/KnobValuePopup.h"
#include "editor/OscillatorStrip.h"
#include "editor/ParameterUndoRecorder.h"
#include "editor/PlayMenu.h"
#include "editor/PresetFileActions.h"
#include "editor/PresetLibraryMenu.h"
#include "editor/PresetNameLabel.h"
#include "editor/VorselKnob.h"
#include "editor/VorselLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

namespace vorzel
{

class TesselAudioProcessor;

/** The plug-in's window content: knobs, toggles, curve editors, the two oscillator strips and the preset file
    controls, laid out on a 1190 x 680 surface that the editor shows at the zoom the user chose. Changes made here can
    be undone and redone (Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y, or the context menu on the background). Files dropped on it
    load: a .vorsl preset anywhere, an audio file on an oscillator's display into that oscillator.
    A click on the preset's name opens the sound menu (the factory presets by category, the user's presets, Previous
    and Next); the context menu holds the sound's play settings (sustain pedal, pitch bend range, tuning). Every control carries a
   component ID, title or name to be found by (a knob its parameter ID, a section title its text, a toggle its caption). */
class TesselAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget
{
public:
    /** Opens at the zoom kept in the given settings file (see zoom::ZoomPreference::userFile); the sound menu lists
        the given library. */
    TesselAudioProcessorEditor (TesselAudioProcessor& processor, juce::File zoomSettingsFile,
                                PresetLibraryMenu presetLibrary = PresetLibraryMenu::installed());
    ~TesselAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** One file at a time: a .vorsl preset, or an audio file of a kind the wavetable loader reads. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** A preset loads wherever it lands; an audio file loads into the oscillator whose display it lands on. (x, y)
        are in the editor's own coordinates, as the framework gives them. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    // Zoom: the whole surface scales; the host's display scale (setScaleFactor) applies on top.
    int getZoomPercent() const noexcept { return zoomPercent; }
    /** Shows the editor at one of the zoom choices and keeps the choice for the next time. */
    void chooseZoom (int percent);

    /** The background's context menu: Undo, Redo, the Play menu (sustain pedal, pitch bend range, tuning) and the
        zoom choices. */
    juce::PopupMenu createContextMenu();
    PlayMenu& getPlayMenu() noexcept { return playMenu; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    //==============================================================================
    // Presets: the sound menu, and what the app's sound menu uses.
    /** Loads a preset in the background, as LOAD does; the preset's name shows "Loading..." meanwhile. */
    void loadPreset (const juce::File& file);
    /** Shows a preset that was already loaded into the processor: its name, and what the oscillators hold now. */
    void showLoadedPreset (const juce::File& file);
    /** The preset loaded last; an empty File before any. */
    const juce::File& getCurrentPreset() const noexcept { return presetActions.getCurrentPreset(); }
    /** The sound menu the preset's name opens; its choices load as LOAD does. */
    juce::PopupMenu createPresetMenu();
    void showPresetMenu();
    const PresetLibraryMenu& getPresetLibrary() const noexcept { return presetLibrary; }

    //==============================================================================
    // The components the editor is made of, besides knobs, toggles and labels.
    EvoCurveEditor& getCurveEditor (int curve) { return curveEditors[curve == 1 ? 1u : 0u]; }
    OscillatorStrip& getStrip (int slot) { return strips[slot == 1 ? 1u : 0u]; }

private:
    static constexpr int numKnobs = static_cast<int> (layout::knobs.size());
    static constexpr int numSections = static_cast<int> (layout::sections.size());
    static constexpr int numToggles = static_cast<int> (layout::toggles.size());

    void setUpSectionLabels();
    void setUpTopBar();
    void setUpToggles();
    void setUpKnobs();
    void setUpReadingOrder();
    /** Every child of the surface in the order a reader meets them; Tab and screen readers follow it. */
    std::vector<juce::Component*> readingOrder();
    void applyZoom (int percent);
    void showReadout (VorselKnob& knob);
    void showSlots();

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
    PresetNameLabel presetNameLabel;
    juce::Label subtitleLabel;
    std::array<juce::TextButton, numToggles> toggleButtons;
    // Keep each toggle in step with its parameter (preset loads, host automation); empty for a missing parameter.
    std::array<std::unique_ptr<juce::ParameterAttachment>, numToggles> toggleAttachments;
    KnobValuePopup valuePopup;
    const VorselKnob* readoutKnob = nullptr; // the knob the popup speaks for, if any
    ParameterUndoRecorder undoRecorder;
    PresetFileActions presetActions; // after the label and the strips it shows into
    const PresetLibraryMenu presetLibrary;
    FileDropRouter dropRouter;
    PlayMenu playMenu;
    zoom::ZoomPreference zoomPreference;
    int zoomPercent = zoom::defaultPercent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselAudioProcessorEditor)
};

} // namespace vorzel
