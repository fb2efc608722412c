/*
 * Draws the backdrop behind the editor's controls. paint hands the work to a cached layer, which
 * calls paintBackground when it needs a new picture. Painting goes back to front: gradient, scan
 * lines, edge bars, title, the panels of layout::sections, then two separators.
 */
#include "editor/EditorSurface.h"

#include "editor/EditorLayout.h"
#include "editor/Palette.h"

namespace vorzel
{

namespace
{
using palette::blue;
using palette::pink;

void drawPanel (juce::Graphics& g, const layout::SectionSpec& section)
{
    const auto x = static_cast<float> (section.x);
    const auto y = static_cast<float> (section.y);
    const auto width = static_cast<float> (section.width);

    g.setColour (juce::Colour (0x22FFFFFF));
    g.fillRoundedRectangle (x, y, width, static_cast<float> (layout::panelHeight), 6.0f);
    g.setColour (juce::Colour (0x33FF6EC7));
    // The half-pixel inset keeps the 0.8 px stroke inside the filled panel: with x 12 and width 70
    // the outline's path runs from 12.5 to 81.5.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, width - 1.0f), static_cast<float> (layout::panelHeight - 1),
                            6.0f, 0.8f);
}
} // namespace

EditorSurface::EditorSurface()
{
    setOpaque (true); // the background's gradient covers it all
    setInterceptsMouseClicks (false, true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setTitle ("Vorzel");
}

void EditorSurface::paint (juce::Graphics& g)
{
    background.draw (g, *this, [this] (juce::Graphics& layer) { paintBackground (layer, getWidth(), getHeight()); });
}

void EditorSurface::lookAndFeelChanged()
{
    // A repaint alone would copy the old picture again, so the layer is dropped first.
    background.invalidate();
    repaint();
}

void EditorSurface::paintBackground (juce::Graphics& g, int width, int height)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF120820), 0.0f, 0.0f, palette::night, w, h, false));
    g.fillAll();

    g.setColour (juce::Colour (0x12000000));
    if (width > 0)
        for (int y = 0; y < height; y += 3)
            g.fillRect (0, y, width, 1);

    g.setGradientFill (juce::ColourGradient (pink, 0.0f, 0.0f, blue, w, 0.0f, false));
    g.fillRect (0, 0, width, 3);
    g.fillRect (0, height - 3, width, 3);

    g.setFont (juce::Font (22.0f));
    g.setGradientFill (juce::ColourGradient (pink, 18.0f, 14.0f, blue, 200.0f, 14.0f, false));
    g.drawText ("Vorzel", 18, 8, 280, 28, juce::Justification::centredLeft, true);

    for (const auto& section : layout::sections)
        drawPanel (g, section);

    // The separators lie midway in the gaps between panel rows: one row ends at 176 + 114 = 290
    // and the next starts at 300, hence 295.
    g.setColour (juce::Colour (0x22FF6EC7));
    g.fillRect (12, 295, 840, 1);
    g.fillRect (12, 419, 840, 1);
}

} // namespace vorzel
