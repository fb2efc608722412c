#include "editor/OscillatorStrip.h"

#include "editor/LoadStatusTexts.h"
#include "editor/Palette.h"
#include "engine/wavetable/WavetableCycleTag.h"
#include "engine/TesselAudioProcessor.h"
#include "engine/platform/UserFolders.h"
#include "engine/wavetable/WavetableTable.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vorzel
{

namespace
{
const juce::String noFileText { "No file loaded" };
const juce::String missingPrefix { "Missing: " };
} // namespace

OscillatorStrip::OscillatorStrip (TesselAudioProcessor& processorToUse, int slotToShow, juce::LookAndFeel& lookAndFeel) :
    processor (processorToUse),
    slot (slotToShow),
    spec (layout::strips[static_cast<size_t> (slotToShow)]),
    display (processorToUse, slotToShow, spec.displayTitle)
{
    const juce::String oscillator (spec.accessibleName);
    setInterceptsMouseClicks (false, true); // its bare parts are the editor's background

    loadButton.setName (spec.loadText);
    loadButton.setButtonText (spec.loadText);
    loadButton.setLookAndFeel (&lookAndFeel);
    loadButton.onClick = [this] { openWavetableChooser(); };
    loadButton.setDescription ("Loads a wavetable file into " + oscillator);
    addAndMakeVisible (loadButton);

    cycleLabel.setComponentID ("cycleCaption");
    cycleLabel.setText ("Cycle:", juce::dontSendNotification);
    cycleLabel.setColour (juce::Label::textColourId, palette::blue);
    cycleLabel.setAccessible (false); // the field's own title says it
    cycleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (cycleLabel);

    // The look-and-feel comes first: a text editor colours text when it is inserted, so "2048" is blue like typed digits.
    cycleSizeEditor.setLookAndFeel (&lookAndFeel);
    cycleSizeEditor.setText (juce::String (defaultCycleSize), true);
    cycleSizeEditor.setInputRestrictions (6, "0123456789");
    cycleSizeEditor.setTitle ("Cycle size of " + oscillator);
    cycleSizeEditor.setDescription ("Samples per frame for the next wavetable loaded into " + oscillator);
    addAndMakeVisible (cycleSizeEditor);

    fileNameLabel.setColour (juce::Label::textColourId, juce::Colour (spec.fileNameColour));
    fileNameLabel.setJustificationType (juce::Justification::centredLeft);
    fileNameLabel.setTitle ("Wavetable file of " + oscillator);
    fileNameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (fileNameLabel);

    display.setTitle ("Wavetable display of " + oscillator);
    display.setInterceptsMouseClicks (false, false); // it only shows; a right-click on it opens the editor's menu
    addAndMakeVisible (display);

    const auto order = readingOrder();
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->setExplicitFocusOrder (static_cast<int> (i) + 1);

    // A strip opened on a processor that already holds a table names that table, not "No file loaded".
    restoresShown = processor.getRestoreCount();
    showSlot();
}

bool OscillatorStrip::refresh()
{
    const auto restores = processor.getRestoreCount();
    if (restores == restoresShown)
        return false;
    restoresShown = restores;
    showSlot();
    return true;
}

void OscillatorStrip::resized()
{
    // The layout gives surface coordinates; the strip sits at its own bounds on the surface.
    const auto origin = layout::stripBounds (spec).getPosition();
    loadButton.setBounds (spec.loadButton - origin);
    cycleLabel.setBounds (spec.cycleLabel - origin);
    cycleSizeEditor.setBounds (spec.cycleField - origin);
    fileNameLabel.setBounds (spec.fileNameLabel - origin);
    display.setBounds (spec.display - origin);
}

std::vector<juce::Component*> OscillatorStrip::readingOrder()
{
    // Left to right as the layout places them (no two share an x; B mirrors A), whether or not the strip is laid out yet.
    std::vector<std::pair<juce::Component*, int>> controls { { &loadButton, spec.loadButton.getX() },
                                                             { &cycleLabel, spec.cycleLabel.getX() },
                                                             { &cycleSizeEditor, spec.cycleField.getX() },
                                                             { &fileNameLabel, spec.fileNameLabel.getX() } };
    std::sort (controls.begin(), controls.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });

    std::vector<juce::Component*> order;
    for (const auto& control : controls)
        order.push_back (control.first);
    order.push_back (&display);
    return order;
}

std::unique_ptr<juce::AccessibilityHandler> OscillatorStrip::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

//==============================================================================
void OscillatorStrip::openWavetableChooser()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Select wavetable .wav", getUserProfileFolder(), "*.wav", true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser) { loadWavetable (chooser.getResult()); });
}

int OscillatorStrip::requestedCycleSize() const
{
    // Only digits can be typed, but a field set from elsewhere may hold anything.
    const auto text = cycleSizeEditor.getText().trim();
    if (text.isEmpty() || ! text.containsOnly ("0123456789"))
        return defaultCycleSize;
    const auto typed = text.getLargeIntValue();
    return static_cast<int> (std::min<juce::int64> (typed, std::numeric_limits<int>::max()));
}

void OscillatorStrip::loadWavetable (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return; // cancelled

    // Read when the file arrives, so what was typed since LOAD was pressed counts.
    startLoad (file, requestedCycleSize(), std::nullopt);
}

void OscillatorStrip::loadDroppedWavetable (const juce::File& file)
{
    const auto tagged = cycletag::readCycleSize (file);
    startLoad (file, tagged.value_or (requestedCycleSize()), tagged);
}

void OscillatorStrip::startLoad (const juce::File& file, int cycleSize, std::optional<int> cycleSizeToShow)
{
    // The file is decoded on a background thread; the window stays responsive meanwhile.
    fileNameLabel.setText (loadStatus::loading, juce::dontSendNotification);
    const int request = ++latestRequest;
    processor.loadWavetableInBackground (
        file, cycleSize, slot,
        [safeThis = juce::Component::SafePointer<OscillatorStrip> (this), request, cycleSizeToShow] (bool loaded)
        {
            // A load superseded by a later one leaves the name to that one.
            if (safeThis != nullptr && safeThis->latestRequest == request)
                safeThis->showLoadResult (loaded, cycleSizeToShow);
        });
}

void OscillatorStrip::showLoadResult (bool loaded, std::optional<int> cycleSizeToShow)
{
    // On failure the oscillator still plays its previous table, and the field keeps its text.
    fileNameLabel.setText (loaded ? processor.getSlotFileName (slot) : loadStatus::failed, juce::dontSendNotification);
    if (loaded && cycleSizeToShow.has_value())
        cycleSizeEditor.setText (juce::String (*cycleSizeToShow), false);
}

void OscillatorStrip::showSlot()
{
    // A slot whose table the restored sound named but nobody could find keeps its previous table (if any) and says
    // which one is missing, until a table loads into it.
    const bool loaded = processor.isSlotLoaded (slot);
    const auto missing = processor.getSlotMissingTable (slot);
    if (missing.isNotEmpty())
        fileNameLabel.setText (missingPrefix + missing, juce::dontSendNotification);
    else
        fileNameLabel.setText (loaded ? processor.getSlotFileName (slot) : noFileText, juce::dontSendNotification);
    if (loaded)
        cycleSizeEditor.setText (juce::String (processor.getSlotCycleSize (slot)), false);
}

} // namespace vorzel
