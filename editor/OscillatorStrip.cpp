#include "editor/OscillatorStrip.h"

#include "editor/VorselLookAndFeel.h"

#include <algorithm>

OscillatorStrip::OscillatorStrip (TesselAudioProcessor& processor, int slot) :
    spec (vorzel::layout::strips[static_cast<size_t> (slot)]), display (processor, slot, spec.displayTitle)
{
}

void OscillatorStrip::setUp (juce::Component& surface, VorselLookAndFeel& lookAndFeel, std::function<void()> onLoad)
{
    const juce::String oscillator (spec.accessibleName);

    loadButton.setButtonText (spec.loadText);
    loadButton.setLookAndFeel (&lookAndFeel);
    loadButton.onClick = std::move (onLoad);
    loadButton.setDescription ("Loads a wavetable file into " + oscillator);
    surface.addAndMakeVisible (loadButton);

    cycleLabel.setText ("Cycle:", juce::dontSendNotification);
    cycleLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF6EC6FF));
    cycleLabel.setAccessible (false); // the field's own title says it
    cycleLabel.setInterceptsMouseClicks (false, false);
    surface.addAndMakeVisible (cycleLabel);

    // The look-and-feel comes first: a text editor colours text when it is inserted, so "2048" is blue like typed digits.
    cycleSizeEditor.setLookAndFeel (&lookAndFeel);
    cycleSizeEditor.setText ("2048", true);
    cycleSizeEditor.setInputRestrictions (6, "0123456789");
    cycleSizeEditor.setTitle ("Cycle size of " + oscillator);
    cycleSizeEditor.setDescription ("Samples per frame for the next wavetable loaded into " + oscillator);
    surface.addAndMakeVisible (cycleSizeEditor);

    fileNameLabel.setText ("No file loaded", juce::dontSendNotification);
    fileNameLabel.setColour (juce::Label::textColourId, juce::Colour (spec.fileNameColour));
    fileNameLabel.setJustificationType (juce::Justification::centredLeft);
    fileNameLabel.setTitle ("Wavetable file of " + oscillator);
    fileNameLabel.setInterceptsMouseClicks (false, false);
    surface.addAndMakeVisible (fileNameLabel);

    display.setTitle ("Wavetable display of " + oscillator);
    display.setInterceptsMouseClicks (false, false); // it only shows; a right-click on it opens the editor's menu
}

void OscillatorStrip::layOut()
{
    loadButton.setBounds (spec.loadButton);
    cycleLabel.setBounds (spec.cycleLabel);
    cycleSizeEditor.setBounds (spec.cycleField);
    fileNameLabel.setBounds (spec.fileNameLabel);
    display.setBounds (spec.display);
}

std::vector<juce::Component*> OscillatorStrip::readingOrder()
{
    std::vector<juce::Component*> controls { &loadButton, &cycleLabel, &cycleSizeEditor, &fileNameLabel };
    std::stable_sort (controls.begin(), controls.end(),
                      [] (const juce::Component* a, const juce::Component* b) { return a->getX() < b->getX(); });
    controls.push_back (&display);
    return controls;
}
