#pragma once

#include "editor/CachedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorzel
{

/** The editor's drawing surface at its designed size of 1190 x 680: it paints the background, title, section panels
    and separators, and holds every control as its child. The editor zooms by scaling this surface as a whole, so
    every coordinate inside stays that of the design. Clicks on the bare background pass through to the editor, and
    Tab moves between the controls inside it.
    Nothing on the background ever moves, so it is painted once into a picture at the scale it is shown at and copied
    from there whenever a control in front of it repaints; it is painted again only when the size, the zoom, the
    display's scale or the look and feel changes. It covers every pixel of its area, so nothing behind it is painted. */
class EditorSurface : public juce::Component
{
public:
    EditorSurface();

    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    /** Paints the background (gradient, scan lines, top and bottom bars, title, section panels and separators) of a
        surface of the given size straight into g. */
    static void paintBackground (juce::Graphics& g, int width, int height);

    /** How often the background has been painted into its picture so far. */
    int getBackgroundRenderCount() const noexcept { return background.getRenderCount(); }

private:
    CachedLayer background { CachedLayer::Coverage::opaque };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSurface)
};

} // namespace vorzel
