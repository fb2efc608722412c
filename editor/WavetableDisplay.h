#pragma once

#include "editor/CachedLayer.h"
#include "editor/RefreshClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vorzel
{

class TesselAudioProcessor;

struct WavetableTable;

/** Shows one oscillator's wavetable slot: title badge, file name, size and the frame being scanned now. It looks at
    the processor on each tick of the shared RefreshClock and repaints only when what it shows changed: the table,
    which oscillator the mix favours, or the frame being scanned. The backdrop of the waveform (background, outline,
    badge, name and size) is kept in a CachedLayer and painted again only when the table's name or size or the mix's
    side changes; the waveform is drawn over it. */
class WavetableDisplay : public juce::Component, private RefreshClock::Client
{
public:
    WavetableDisplay (TesselAudioProcessor& processor, int oscIndex, const juce::String& title);

    void paint (juce::Graphics& g) override;

    /** True when the A/B mix favours this display's oscillator (A up to 0.5, B above). */
    bool isActiveOscillator() const;

    /** The size read-out shown for a loaded slot, e.g. "8 fr  2048 smp"; empty while the slot is empty. */
    juce::String getSizeText() const;
    static juce::String formatSizeText (int numFrames, int cycleSize);

    /** Frees the tables the processor has retired, looks at the processor and repaints when what it shows changed
        since the last look (the clock does this); true when something had. */
    bool refresh() override;

    /** How often the backdrop of the waveform has been painted into its layer so far. */
    int getBackdropRenderCount() const noexcept { return backdrop.getRenderCount(); }

private:
    /** What the backdrop of the waveform shows. */
    struct BackdropContents
    {
        bool loaded = false;
        bool active = false;
        juce::String fileName;
        int numFrames = 0;
        int cycleSize = 0;

        bool operator== (const BackdropContents& other) const noexcept
        {
            return loaded == other.loaded && active == other.active && fileName == other.fileName && numFrames == other.numFrames
                   && cycleSize == other.cycleSize;
        }
        bool operator!= (const BackdropContents& other) const noexcept { return ! operator== (other); }
    };

    void paintBackdrop (juce::Graphics& g, const BackdropContents& contents) const;
    /** Where in the table the waveform is read: the curve's value at the scan position, across the frames. */
    float framePosition (const WavetableTable& table) const;
    void paintWaveform (juce::Graphics& g, const WavetableTable& table, bool active) const;

    TesselAudioProcessor& processor;
    const int oscIndex;
    const juce::String title;
    // What the last look saw; the table is held so that a new one can never take its place unnoticed at its address.
    std::shared_ptr<const WavetableTable> shownTable;
    bool shownActive = false;
    float shownFramePosition = 0.0f;
    CachedLayer backdrop;
    BackdropContents backdropContents;
    RefreshClock::Subscription refreshSubscription { *this }; // last: ticks only a display that is complete

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableDisplay)
};

} // namespace vorzel
