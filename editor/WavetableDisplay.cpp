/*
 * Draws one oscillator's wavetable and decides when that drawing is out of date. On a clock tick
 * refresh() compares the slot's table, the mix side and the scanned frame with the last look and
 * requests a repaint on a difference. paint() then reads the processor afresh, renews the cached
 * backdrop if its contents changed and strokes the waveform over it. Both hold the table through a
 * shared pointer while they read it, and an empty slot shows a prompt instead of a waveform.
 */
#include "editor/WavetableDisplay.h"

#include "editor/Palette.h"
#include "engine/TesselAudioProcessor.h"

namespace vorzel
{

namespace
{
using palette::blue;
using palette::pink;
using palette::violet;
} // namespace

// The processor is kept by reference and must outlive the display.
WavetableDisplay::WavetableDisplay (TesselAudioProcessor& processorToUse, int oscIndexToUse, const juce::String& titleToUse) :
    processor (processorToUse), oscIndex (oscIndexToUse), title (titleToUse)
{
}

bool WavetableDisplay::refresh()
{
    processor.releaseRetiredTables(); // tables replaced since the last look are freed here, not on the audio thread

    auto table = processor.getSlotTable (oscIndex);
    const bool active = isActiveOscillator();
    // An empty slot counts as frame 0, so a moving scan position causes no repaints while nothing
    // is loaded.
    const float frame = table != nullptr ? framePosition (*table) : 0.0f;
    // Exact float comparison works here because an unchanged scan position and curve give the same
    // result again.
    if (table == shownTable && active == shownActive && frame == shownFramePosition)
        return false;

    shownTable = std::move (table);
    shownActive = active;
    shownFramePosition = frame;
    // Only schedules the painting; paint() takes its own look at the processor when it runs.
    repaint();
    return true;
}

float WavetableDisplay::framePosition (const WavetableTable& table) const
{
    // The scan position is an atomic, so it can be read here while another thread updates it. The
    // flag picks the curve that belongs to this oscillator.
    const float curvePosition = processor.curveValue (processor.displayFeed().scanPosition.load(), oscIndex == 1);
    // Scales to frame indices: with 8 frames a curve value of 0.5 gives 3.5 and 1 gives 7, the
    // last index. A single-frame table stays at 0.
    return static_cast<float> (table.numFrames - 1) * curvePosition;
}

bool WavetableDisplay::isActiveOscillator() const
{
    const auto* mixValue = processor.parameterState().getRawParameterValue ("oscMix");
    // If the parameter is not found, the middle value is assumed, which favours oscillator 0.
    const float mix = mixValue != nullptr ? mixValue->load() : 0.5f;
    // The two tests are complements, so for a given mix value exactly one of oscillators 0 and 1
    // is active, also at 0.5.
    return oscIndex == 0 ? mix <= 0.5f : mix > 0.5f;
}

juce::String WavetableDisplay::getSizeText() const
{
    const auto table = processor.getSlotTable (oscIndex);
    return table != nullptr ? formatSizeText (table->numFrames, table->cycleSize) : juce::String();
}

// Shared by getSizeText() and the backdrop, so the reported size and the painted one read the
// same.
juce::String WavetableDisplay::formatSizeText (int numFrames, int cycleSize)
{
    return juce::String (numFrames) + " fr  " + juce::String (cycleSize) + " smp";
}

void WavetableDisplay::paint (juce::Graphics& g)
{
    // One table for the whole repaint: a load meanwhile shows at the next one.
    const auto table = processor.getSlotTable (oscIndex);
    const bool active = isActiveOscillator();

    // The backdrop of the waveform changes only with the table's name and size and with the mix's side.
    BackdropContents contents { table != nullptr, active, table != nullptr ? table->fileName : juce::String(),
                                table != nullptr ? table->numFrames : 0, table != nullptr ? table->cycleSize : 0 };
    if (contents != backdropContents)
    {
        // Stored before the layer is drawn, because the callback below paints from this member.
        backdropContents = std::move (contents);
        backdrop.invalidate();
    }
    backdrop.draw (g, *this, [this] (juce::Graphics& layer) { paintBackdrop (layer, backdropContents); });

    if (table != nullptr)
        paintWaveform (g, *table, active);
}

// May depend only on the contents, the fixed title and the component's size. Anything else shown
// here must also become part of BackdropContents and its comparison, or the cached layer would go
// stale.
void WavetableDisplay::paintBackdrop (juce::Graphics& g, const BackdropContents& contents) const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setGradientFill (juce::ColourGradient (palette::plum, 0.0f, 0.0f, palette::night, w, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    const bool active = contents.active;
    g.setColour (active ? pink.withAlpha (0.9f) : violet.withAlpha (0.5f));
    // The half pixel inset keeps the outline within the component's bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.0f, active ? 1.5f : 1.0f);

    // Title badge.
    g.setGradientFill (active ? juce::ColourGradient (pink, 6.0f, 5.0f, blue, 48.0f, 20.0f, false)
                              : juce::ColourGradient (violet, 6.0f, 5.0f, juce::Colour (0xFF2A1060), 48.0f, 20.0f, false));
    g.fillRoundedRectangle (6.0f, 5.0f, 42.0f, 15.0f, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    g.setFont (juce::Font (10.5f));
    g.drawText (title, 6, 5, 42, 15, juce::Justification::centred, true);

    if (! contents.loaded)
    {
        g.setColour (violet.withAlpha (0.7f));
        g.setFont (juce::Font (12.0f));
        g.drawText ("Load a .wav wavetable", 0, 0, getWidth(), getHeight(), juce::Justification::centred, true);
        return;
    }

    g.setColour (palette::pink.withAlpha (static_cast<juce::uint8> (0xAA)));
    g.setFont (juce::Font (11.0f));
    // Leaves 54 pixels on both sides, for the badge on the left and the size on the right: a width
    // of 300 gives the name 192. Longer names end in an ellipsis.
    g.drawText (contents.fileName, 54, 5, juce::roundToInt (juce::jmax (0.0f, w - 108.0f)), 15, juce::Justification::centredLeft,
                true);

    g.setColour (juce::Colour (0xAA6EC6FF));
    g.setFont (juce::Font (10.0f));
    g.drawText (formatSizeText (contents.numFrames, contents.cycleSize), 4, 5, juce::roundToInt (juce::jmax (0.0f, w - 8.0f)), 14,
                juce::Justification::topRight, true);
}

void WavetableDisplay::paintWaveform (juce::Graphics& g, const WavetableTable& table, bool active) const
{
    const int numFrames = table.numFrames;
    const int columns = getWidth();
    if (numFrames < 1 || columns < 1)
        return;

    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float midY = h * 0.5f;
    // A sample of 1 reaches 38 percent of the height from the middle: in a display 100 high it
    // lands at y = 12, and -1 at y = 88.
    const float amplitude = h * 0.38f;

    // Read once before the loop, so the whole curve shows a single scan position even if the scan
    // moves on meanwhile.
    const float frame = framePosition (table);

    juce::Path wave;
    for (int i = 0; i < columns; ++i)
    {
        // A one-column display shows the frame's first sample instead of dividing by zero.
        const double phase = columns > 1 ? static_cast<double> (i) / static_cast<double> (columns - 1) : 0.0;
        const float s = readSample (table, frame, phase, false);
        // Subtracted because y grows downwards, so positive samples appear above the middle.
        const float py = midY - s * amplitude;
        if (i == 0)
            wave.startNewSubPath (static_cast<float> (i), py);
        else
            wave.lineTo (static_cast<float> (i), py);
    }

    if (active)
        g.setGradientFill (juce::ColourGradient (pink, 0.0f, 0.0f, blue, w, h, false));
    else
        g.setColour (violet.withAlpha (0.6f));

    // Uses the gradient or plain colour chosen just above.
    g.strokePath (wave, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace vorzel
