#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace vorzel
{

class OscillatorStrip;
class PresetFileActions;

/** Where a file dropped on the editor goes: a .vorsl preset loads wherever it lands, an audio file of a kind the
    wavetable loader reads goes to the oscillator strip whose display it lands on (and nowhere elsewhere). One file
    at a time. */
class FileDropRouter
{
public:
    /** Drop positions are given in dropArea's coordinates (the editor's, as the framework gives them). */
    FileDropRouter (juce::Component& dropArea, std::array<std::reference_wrapper<OscillatorStrip>, 2> strips,
                    PresetFileActions& presets);

    /** One file that is a preset or an audio file. */
    static bool accepts (const juce::StringArray& files);
    /** Hands the file to whoever takes it there; files it does not accept, and audio away from the displays, change
        nothing. */
    void route (const juce::StringArray& files, juce::Point<int> position);
    /** The strip whose wavetable display holds a position, or nullptr. */
    OscillatorStrip* stripAt (juce::Point<int> position) const;

private:
    juce::Component& dropArea;
    const std::array<std::reference_wrapper<OscillatorStrip>, 2> strips;
    PresetFileActions& presets;

    JUCE_DECLARE_NON_COPYABLE (FileDropRouter)
};

} // namespace vorzel
