#pragma once

#include "editor/EditorLayout.h"
#include "editor/WavetableDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class TesselAudioProcessor;
class VorselLookAndFeel;

/** One oscillator's part of the bottom strip: its LOAD button, the cycle-size field with its caption, the name of its
    wavetable file and its wavetable display. The editor holds two, for oscillators A and B; the controls are children
    of the editor's surface, placed where the strip's layout says. */
class OscillatorStrip
{
public:
    OscillatorStrip (TesselAudioProcessor& processor, int slot);

    /** Styles the controls, makes them children of the surface and wires LOAD to the given action. */
    void setUp (juce::Component& surface, VorselLookAndFeel& lookAndFeel, std::function<void()> onLoad);
    void layOut();
    /** The controls from left to right, then the display: the order a reader meets them. */
    std::vector<juce::Component*> readingOrder();

    juce::TextButton& getLoadButton() noexcept { return loadButton; }
    juce::Label& getFileNameLabel() noexcept { return fileNameLabel; }
    const juce::Label& getFileNameLabel() const noexcept { return fileNameLabel; }
    juce::TextEditor& getCycleSizeEditor() noexcept { return cycleSizeEditor; }
    WavetableDisplay& getDisplay() noexcept { return display; }

private:
    const vorzel::layout::StripSpec& spec;
    juce::TextButton loadButton;
    juce::Label fileNameLabel;
    juce::Label cycleLabel;
    juce::TextEditor cycleSizeEditor;
    WavetableDisplay display;

    JUCE_DECLARE_NON_COPYABLE (OscillatorStrip)
};
