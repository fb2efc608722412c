#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TesselAudioProcessor;

namespace vorzel
{

struct WavetableTable;

/** Shows one oscillator's wavetable slot: title badge, file name, size and the frame being scanned now. */
class WavetableDisplay : public juce::Component, private juce::Timer
{
public:
    WavetableDisplay (TesselAudioProcessor& processor, int oscIndex, const juce::String& title);
    ~WavetableDisplay() override;

    void paint (juce::Graphics& g) override;

    /** True when the A/B mix favours this display's oscillator (A up to 0.5, B above). */
    bool isActiveOscillator() const;

    /** The size read-out shown for a loaded slot, e.g. "8 fr  2048 smp"; empty while the slot is empty. */
    juce::String getSizeText() const;
    static juce::String formatSizeText (int numFrames, int cycleSize);

private:
    void timerCallback() override;
    void paintWaveform (juce::Graphics& g, const WavetableTable& table, bool active) const;

    TesselAudioProcessor& processor;
    const int oscIndex;
    const juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableDisplay)
};

} // namespace vorzel
