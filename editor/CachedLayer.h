#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace vorzel
{

/** A picture of the part of a component's painting that seldom changes, kept on the screen's own pixel grid: the
    picture is painted at the component's scale on screen and at its position within a screen pixel, so drawing it is
    a plain copy of pixels and looks as painting directly would. It is painted again after invalidate(), and when the
    component's size, its scale on screen or its position within a pixel changes (a new zoom or display scale). Where
    the component is shown rotated, sheared or stretched unevenly, the layer is painted directly every time.

    The owner calls draw() from its paint() with the function that paints the layer; whatever it paints after that
    lands on top, as it would on a directly painted layer. A layer whose painting covers every pixel of the component
    with an opaque colour may say so: it is then kept without an alpha channel and drawn as a plain copy of rows. */
class CachedLayer
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    enum class Coverage
    {
        partial, // the painting leaves some pixels see-through (rounded corners, say)
        opaque   // the painting covers every pixel with an opaque colour
    };

    explicit CachedLayer (Coverage coverageToUse = Coverage::partial) noexcept : coverage (coverageToUse) {}

    /** Draws the layer of `owner` into `g`, the Graphics its paint() was given; paints the layer into the picture
        first when the picture is missing or no longer fits. */
    void draw (juce::Graphics& g, const juce::Component& owner, const Painter& paintLayer);

    /** The next draw() paints the layer afresh (what it shows has changed). */
    void invalidate() noexcept { image = {}; }

    /** How often the layer has been painted into its picture so far. */
    int getRenderCount() const noexcept { return renderCount; }

    /** Where a component's origin falls on the screen's pixel grid while it paints into `g`: its scale on screen and
        the fraction of a pixel its origin sits past a pixel's corner (0 to 1 in x and y). Empty where the component
        is shown rotated, sheared or stretched unevenly. */
    struct Placement
    {
        float scale = 1.0f;
        juce::Point<float> fraction;
    };
    static std::optional<Placement> placementOf (juce::Graphics& g, const juce::Component& component);

private:
    void render (const Placement& placement, juce::Rectangle<int> bounds, const Painter& paintLayer);

    const Coverage coverage;
    juce::Image image;
    Placement imagePlacement;
    juce::Rectangle<int> imageBounds;
    int renderCount = 0;
};

} // namespace vorzel
