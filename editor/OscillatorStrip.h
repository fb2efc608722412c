#pragma once

#include "editor/EditorLayout.h"
#include "editor/RefreshClock.h"
#include "editor/WavetableDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace vorzel
{

class TesselAudioProcessor;

/** One oscillator's part of the bottom strip: its LOAD button, the cycle-size field with its caption, the name of its
    wavetable file and its wavetable display. It loads its oscillator's wavetable itself, from LOAD's file chooser or
    a dropped file, in the background: the name says "Loading..." meanwhile, then the file's name or "Load failed!"
    (the oscillator then keeps playing its previous table). The editor holds two, for oscillators A and B, and places
    each at layout::stripBounds, so every control sits where the layout's StripSpec puts it on the surface.
    Clicks on its bare parts and on the display reach the editor's background, and screen readers meet its controls
    as the surface's own. */
class OscillatorStrip : public juce::Component, private RefreshClock::Client
{
public:
    OscillatorStrip (TesselAudioProcessor& processor, int slot, juce::LookAndFeel& lookAndFeel);

    void resized() override;

    /** Opens the file chooser LOAD opens; the chosen file goes to loadWavetable. */
    void openWavetableChooser();
    /** Loads a file with the cycle size in the field (see requestedCycleSize); a cancelled choice (no file, or one
        that is gone) changes nothing. The field keeps what was typed, whatever size the loader settles on. */
    void loadWavetable (const juce::File& file);
    /** Loads a dropped audio file: a file that names its cycle size in a 'clm ' tag loads with that size, which then
        shows in the field; any other file with the size in the field. */
    void loadDroppedWavetable (const juce::File& file);
    /** Shows what the oscillator holds now: its file name and cycle size, or "No file loaded" (the field then keeps
        what was typed); "Missing: <file name>" instead of the name while the last restored sound named a table that
        could not be found (see TesselAudioProcessor::getSlotMissingTable). */
    void showSlot();

    /** The cycle size LOAD asks the loader for: the number in the field as it is (the loader raises one below
        minCycleSize to it), or defaultCycleSize for an empty field or one that holds no number. */
    int requestedCycleSize() const;

    /** The controls from left to right, then the display: the order a reader meets them. */
    std::vector<juce::Component*> readingOrder();

    juce::TextButton& getLoadButton() noexcept { return loadButton; }
    juce::TextEditor& getCycleSizeEditor() noexcept { return cycleSizeEditor; }
    const juce::Label& getFileNameLabel() const noexcept { return fileNameLabel; }
    WavetableDisplay& getDisplay() noexcept { return display; }

    /** Ignored by screen readers: they meet its controls in the surface's reading order, not a group of its own. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    /** Starts a background load; a later load supersedes it and leaves the name to that one. */
    void startLoad (const juce::File& file, int cycleSize, std::optional<int> cycleSizeToShow);
    void showLoadResult (bool loaded, std::optional<int> cycleSizeToShow);

    TesselAudioProcessor& processor;
    const int slot;
    const layout::StripSpec& spec;
    juce::TextButton loadButton;
    juce::Label cycleLabel;
    juce::TextEditor cycleSizeEditor;
    juce::Label fileNameLabel;
    WavetableDisplay display;
    std::unique_ptr<juce::FileChooser> fileChooser;
    int latestRequest = 0;
    std::uint32_t restoresShown = 0; // the processor's restore count when the slot was last named

    /** Names the slot again after a sound was restored behind the editor's back (a host restoring its state). */
    bool refresh() override;
    RefreshClock::Subscription clockSubscription { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscillatorStrip)
};

} // namespace vorzel
