#include "editor/CachedLayer.h"

#include <cmath>

namespace vorzel
{

namespace
{
constexpr float scaleTolerance = 1.0e-4f;
constexpr float fractionTolerance = 1.0e-3f;

/** The part of a pixel coordinate past the pixel's corner, 0 for one that is a whole number give or take rounding. */
float pixelFraction (float coordinate)
{
    const float fraction = coordinate - std::floor (coordinate);
    return fraction < fractionTolerance || fraction > 1.0f - fractionTolerance ? 0.0f : fraction;
}

bool near (float a, float b, float tolerance)
{
    return std::abs (a - b) <= tolerance;
}
} // namespace

std::optional<CachedLayer::Placement> CachedLayer::placementOf (juce::Graphics& g, const juce::Component& component)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! (scale > 0.0f) || ! std::isfinite (scale))
        return std::nullopt;

    // The window's own component is painted from a whole pixel, at the screen's scale times its own transform; the
    // component sits inside it at a position and scale its parents' transforms give. Both scales together make the
    // physical one, so the window's share is what remains of it.
    const auto* window = component.getTopLevelComponent();
    const auto origin = window->getLocalPoint (&component, juce::Point<float>());
    const auto xAxis = window->getLocalPoint (&component, juce::Point<float> (1.0f, 0.0f)) - origin;
    const auto yAxis = window->getLocalPoint (&component, juce::Point<float> (0.0f, 1.0f)) - origin;
    if (! (xAxis.x > 0.0f) || ! near (xAxis.y, 0.0f, scaleTolerance) || ! near (yAxis.x, 0.0f, scaleTolerance)
        || ! near (xAxis.x, yAxis.y, scaleTolerance * xAxis.x))
        return std::nullopt;

    const float windowScale = scale / xAxis.x;
    return Placement { scale, { pixelFraction (origin.x * windowScale), pixelFraction (origin.y * windowScale) } };
}

void CachedLayer::draw (juce::Graphics& g, const juce::Component& owner, const Painter& paintLayer)
{
    const auto bounds = owner.getLocalBounds();
    const auto placement = placementOf (g, owner);
    if (! placement.has_value() || bounds.isEmpty())
    {
        paintLayer (g);
        return;
    }

    const bool fits = image.isValid() && imageBounds == bounds && near (imagePlacement.scale, placement->scale, scaleTolerance)
                      && near (imagePlacement.fraction.x, placement->fraction.x, fractionTolerance)
                      && near (imagePlacement.fraction.y, placement->fraction.y, fractionTolerance);
    if (! fits)
        render (*placement, bounds, paintLayer);

    // Back through the scale and the fraction: what is left is a whole-pixel shift, which the renderer takes as a
    // plain copy of the picture's pixels (with the low resampling quality it rounds the shift to whole pixels).
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::translation (-imagePlacement.fraction.x, -imagePlacement.fraction.y)
                                       .scaled (1.0f / imagePlacement.scale));
}

void CachedLayer::render (const Placement& placement, juce::Rectangle<int> bounds, const Painter& paintLayer)
{
    const auto width =
        static_cast<int> (std::ceil (static_cast<float> (bounds.getWidth()) * placement.scale + placement.fraction.x));
    const auto height =
        static_cast<int> (std::ceil (static_cast<float> (bounds.getHeight()) * placement.scale + placement.fraction.y));
    image = juce::Image (coverage == Coverage::opaque ? juce::Image::RGB : juce::Image::ARGB, juce::jmax (1, width),
                         juce::jmax (1, height), true, juce::SoftwareImageType());
    imagePlacement = placement;
    imageBounds = bounds;

    // The same transform and clip the component's own painting gets, less the whole pixels of its position.
    juce::Graphics layer (image);
    layer.addTransform (juce::AffineTransform::scale (placement.scale).translated (placement.fraction));
    layer.reduceClipRegion (bounds);
    paintLayer (layer);
    ++renderCount;
}

} // namespace vorzel
