// What the editor repaints and when: the cached layers look as direct painting does, the parts that follow the
// processor repaint only on a change (and the playhead only where it was and is), and the shared clock slows down
// while nothing changes.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include "editor/CachedLayer.h"
#include "editor/RefreshClock.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
/** How far apart two images of one size are: the largest difference of any channel, and how many pixels differ. */
struct ImageDifference
{
    // Largest channel difference over the whole image, from 0 (identical) to 255.
    int largest = 0;
    int pixels = 0;
};

// Walks the size of `a`, so `b` has to be at least as large. Alpha counts like the other channels.
ImageDifference differenceOf (const juce::Image& a, const juce::Image& b)
{
    ImageDifference d;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y);
            const auto cb = pb.getPixelColour (x, y);
            // The channels are bytes that widen to int before the subtraction, so a negative
            // difference survives until abs: 250 against 253 gives -3, then 3.
            const int largest = juce::jmax (std::abs (ca.getRed() - cb.getRed()), std::abs (ca.getGreen() - cb.getGreen()),
                                            std::abs (ca.getBlue() - cb.getBlue()), std::abs (ca.getAlpha() - cb.getAlpha()));
            if (largest > 0)
            {
                // A pixel counts once however many of its channels differ, which lets the callers
                // compare the count with an area in pixels.
                ++d.pixels;
                d.largest = juce::jmax (d.largest, largest);
            }
        }
    return d;
}

/** The pixels where two images differ, all of them inside `allowed`; fails naming the first one outside. */
::testing::AssertionResult differOnlyWithin (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& allowed)
{
    // Counted so that two equal images fail as well. Otherwise a test whose change never reached
    // the screen would pass.
    int inside = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                // A rectangle holds its left and top edges but not its right and bottom ones: an
                // area from x = 10 of width 5 allows 10 to 14, and a change at 15 fails.
                if (! allowed.containsPoint ({ x, y }))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " changed outside the repainted areas";
                ++inside;
            }
    if (inside == 0)
        return ::testing::AssertionFailure() << "nothing changed";
    return ::testing::AssertionSuccess() << inside << " pixels changed";
}

/** Paints what the editor's parts paint (gradients, rounded outlines, a stroked wave, text, see-through washes) into
    a CachedLayer or straight away, with a line on top either way. */
struct LayeredPanel : juce::Component
{
    // The same coverage goes to the layer and to the panel's own choice of fill in paintLayer. The
    // two have to agree, since an opaque layer must have every pixel filled.
    explicit LayeredPanel (CachedLayer::Coverage coverageToUse) : coverage (coverageToUse), layer (coverageToUse) {}

    void paint (juce::Graphics& g) override
    {
        // Both ways run the same paintLayer, so a difference between the two images comes from
        // going through the layer and not from the shapes.
        if (cached)
            layer.draw (g, *this, [this] (juce::Graphics& layerGraphics) { paintLayer (layerGraphics); });
        else
            paintLayer (g);

        // Painted after the layer and never stored in it, as a playhead would be. It also shows
        // that draw leaves the graphics context fit for more painting. For the 180 by 82 panel it
        // stands at x = 60 and runs from y = 2 to 80.
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawVerticalLine (getWidth() / 3, 2.0f, static_cast<float> (getHeight()) - 2.0f);
    }

    void paintLayer (juce::Graphics& g) const
    {
        const auto w = static_cast<float> (getWidth());
        const auto h = static_cast<float> (getHeight());
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF120820), 0.0f, 0.0f, juce::Colour (0xFF051030), w, h, false));
        // The opaque kind covers the corners too. The partial kind leaves them see-through, so
        // whatever lies behind the panel must show there in both ways of painting.
        if (coverage == CachedLayer::Coverage::opaque)
            g.fillAll();
        else
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

        // One faint row in three. At a broken zoom the rows fall between pixels (row 3 lands at
        // 3.75 for 1.25), so a layer kept at the wrong scale or offset would show across the whole
        // panel.
        g.setColour (juce::Colour (0x12000000));
        for (int y = 0; y < getHeight(); y += 3)
            g.fillRect (0, y, getWidth(), 1);
        g.setColour (juce::Colour (0x22FFFFFF));
        // The quarter and half positions give this shape smoothed edges even at zoom 1.
        g.fillRoundedRectangle (10.5f, 8.25f, w - 21.0f, h - 16.0f, 6.0f);
        g.setColour (juce::Colour (0x80FF6EC7));
        // Inset by half a pixel so that the 1 pixel stroke covers 0 to 1 exactly at zoom 1 instead
        // of straddling the panel's edge, where half of it would be cut off.
        g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);

        juce::Path wave;
        for (int i = 0; i < getWidth(); ++i)
        {
            // Subtracted because y grows downwards. The wave swings 0.38 of the height about the
            // middle, so for a height of 82 it stays between about 9.8 and 72.2, inside the panel.
            const auto y = h * 0.5f - std::sin (static_cast<float> (i) * 0.05f) * h * 0.38f;
            if (i == 0)
                wave.startNewSubPath (0.0f, y);
            else
                wave.lineTo (static_cast<float> (i), y);
        }
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFFF6EC7), 0.0f, 0.0f, juce::Colour (0xFF6EC6FF), w, h, false));
        g.strokePath (wave, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        g.setFont (juce::Font (11.0f));
        g.setColour (juce::Colour (0xAAFF6EC7));
        g.drawText ("Analog Morph 64 fr", 6, 2, getWidth() - 12, 16, juce::Justification::centredLeft, true);
    }

    const CachedLayer::Coverage coverage;
    CachedLayer layer;
    // Switched between renders, so one panel in one place yields both the direct and the cached
    // picture.
    bool cached = true;
};

/** A window-like root (opaque, painted from its own origin) holding a zoomed surface with the panel on it. */
struct ZoomedPanel
{
    // The zoom is a transform on the surface, not on the panel, so the panel keeps its 180 by 82
    // bounds and its whole-number position while its place on screen may fall inside a pixel.
    ZoomedPanel (CachedLayer::Coverage coverage, float zoom, juce::Point<int> position) : panel (coverage)
    {
        root.setBounds (0, 0, 700, 260);
        root.addAndMakeVisible (surface);
        surface.setBounds (0, 0, 460, 170);
        surface.setTransform (juce::AffineTransform::scale (zoom));
        surface.addAndMakeVisible (panel);
        panel.setBounds ({ position.x, position.y, 180, 82 });
    }

    /** The root painted as a window at `offset` on the screen paints it; the image is the window's area. */
    juce::Image render (juce::Point<int> offset = {})
    {
        // Enlarged by the offset so the whole root still fits after the shift. The software image
        // type keeps the pixels independent of the platform's own renderer.
        juce::Image screen (juce::Image::ARGB, root.getWidth() + offset.x, root.getHeight() + offset.y, true,
                            juce::SoftwareImageType());
        juce::Graphics g (screen);
        g.fillAll (juce::Colour (0xFF2A1060)); // what shows through the layer's see-through corners
        g.setOrigin (offset);
        root.paintEntireComponent (g, false);
        // Cutting the window's area out lines up images taken at different offsets: with { 1, 27 }
        // the screen is 701 by 287 and the cut is 700 by 260 again. The copy gives the result its
        // own pixels, because a clipped image still refers to the larger one.
        return screen.getClippedImage (root.getLocalBounds() + offset).createCopy();
    }

    // Parents come before their children, so destruction runs from the panel outwards and each
    // child leaves a parent that still exists. The parents do not own their children here.
    juce::Component root, surface;
    LayeredPanel panel;
};

// A mix of whole and broken factors: at 1 and 2 a whole position stays on the pixel grid, while at
// 0.75, 1.25 and 1.5 it can fall between pixels.
constexpr std::array<float, 5> zooms { 0.75f, 1.0f, 1.25f, 1.5f, 2.0f };

/** Eight frames of a sine, each louder than the one before, so every frame draws differently. */
std::vector<float> morphTable()
{
    // The step of 0.0245437 is 2 pi / 256, so each frame holds one full cycle. The loudness runs
    // from 1/9 in the first frame to 8/9 in the last, which keeps the peaks below 1.
    return makeSamples (
        256 * 8,
        [] (int i) { return static_cast<float> (i / 256 + 1) / 9.0f * std::sin (0.0245437f * static_cast<float> (i % 256)); });
}
} // namespace

//==============================================================================
TEST (CachedLayer, FindsWhereAComponentSitsOnThePixelGrid)
{
    struct Case
    {
        float zoom;
        juce::Point<int> position;
        // What is left of position times zoom after the whole pixels: 586 * 1.25 = 732.5 gives
        // 0.5, and 13 * 0.75 = 9.75 gives 0.75.
        juce::Point<float> fraction;
    };
    for (const auto& c : { Case { 1.0f, { 12, 586 }, { 0.0f, 0.0f } }, Case { 1.25f, { 12, 586 }, { 0.0f, 0.5f } },
                           Case { 0.75f, { 13, 7 }, { 0.75f, 0.25f } }, Case { 1.5f, { 13, 7 }, { 0.5f, 0.5f } },
                           Case { 2.0f, { 13, 7 }, { 0.0f, 0.0f } } })
    {
        ZoomedPanel setup (CachedLayer::Coverage::partial, c.zoom, c.position);
        // Its size does not matter, as the test paints nothing into it. It is there to give the
        // graphics context something to stand on.
        juce::Image image (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (c.zoom)); // as the surface's painting sees it
        const auto placement = CachedLayer::placementOf (g, setup.panel);
        // Has to stop the test, because the lines below read through the optional and an empty one
        // must not be dereferenced.
        ASSERT_TRUE (placement.has_value()) << c.zoom;
        EXPECT_FLOAT_EQ (placement->scale, c.zoom);
        EXPECT_NEAR (placement->fraction.x, c.fraction.x, 1.0e-3f) << c.zoom;
        EXPECT_NEAR (placement->fraction.y, c.fraction.y, 1.0e-3f) << c.zoom;
    }

    // Turned a little: no grid to keep a picture on.
    ZoomedPanel turned (CachedLayer::Coverage::partial, 1.0f, { 12, 20 });
    // The graphics context below stays untransformed, so the turn can be noticed only through the
    // panel's parents.
    turned.surface.setTransform (juce::AffineTransform::rotation (0.1f));
    juce::Image image (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    EXPECT_FALSE (CachedLayer::placementOf (g, turned.panel).has_value());
}

// Runs 20 set-ups (two coverages, five zooms, two positions), each with a fresh panel, so the
// render count starts anew and no picture carries over from one zoom to the next.
TEST (CachedLayer, LooksAsPaintingDirectlyDoesAtEveryZoomAndPlace)
{
    for (const auto coverage : { CachedLayer::Coverage::opaque, CachedLayer::Coverage::partial })
        for (const float zoom : zooms)
            for (const auto position : { juce::Point<int> (12, 58), juce::Point<int> (13, 7) })
            {
                ZoomedPanel setup (coverage, zoom, position);
                setup.panel.cached = false;
                const auto direct = setup.render();
                const auto directElsewhere = setup.render ({ 1, 27 }); // under the app window's border and title bar
                setup.panel.cached = true;
                // The first cached render has to fill the layer and the second has to reuse it.
                // Comparing both with each other catches a picture that is right when made but
                // wrong when drawn again.
                const auto first = setup.render();
                const auto again = setup.render();

                const auto difference = differenceOf (direct, first);
                const bool opaque = coverage == CachedLayer::Coverage::opaque;
                const auto where =
                    juce::String (opaque ? "opaque" : "partial") + " at " + juce::String (zoom) + " from " + position.toString();
                // Painting the same shapes from another origin is not the same to the last bit: the editor one title
                // bar further down in its window (the app's window, not a host's) already changes a smoothed edge here
                // and there by a few steps. The layer stays within a few steps of rounding on smoothed edges only (a
                // see-through one all along an edge that falls inside a pixel, blended in two steps instead of one); a
                // picture half a pixel off or at another scale differs by far more, on every edge and every letter.
                EXPECT_LE (differenceOf (direct, directElsewhere).largest, 8) << where;
                // The panel's size and outline in screen pixels. At zoom 1 the area is 14760 and
                // the outline 524, so an opaque panel may differ in about 147 pixels and a
                // see-through one in about 671.
                const double area = 180.0 * 82.0 * zoom * zoom;
                const double edge = 2.0 * (180.0 + 82.0) * zoom;
                EXPECT_LE (difference.largest, 8) << where;
                EXPECT_LE (difference.pixels, opaque ? 0.01 * area : edge + 0.01 * area) << where;
                EXPECT_EQ (differenceOf (first, again).pixels, 0) << where;
                // The direct renders never call the layer, so the two cached ones account for the
                // whole count: 1 means the second was drawn from the stored picture.
                EXPECT_EQ (setup.panel.layer.getRenderCount(), 1) << where;
            }
}

// The steps run in order on one panel and build on each other, so moving or removing one changes
// the counts expected after it.
TEST (CachedLayer, PaintsAgainOnlyForANewScaleSizeOrInvalidation)
{
    ZoomedPanel setup (CachedLayer::Coverage::partial, 1.0f, { 12, 58 });
    auto& layer = setup.panel.layer;
    struct Step
    {
        const char* what;
        std::function<void()> change;
        // The total since the panel was made, not the renders of this step alone.
        int renders;
    };
    // The moves are judged at the zoom of 1.5 set before them. From (12, 58) to (14, 60) the
    // corner goes from (18, 87) to (21, 90), still on whole pixels, so the picture is reused. At
    // (15, 60) it lies at 22.5 across, so the edges need smoothing anew.
    const std::vector<Step> steps {
        { "first paint", [] {}, 1 },
        { "paint again", [] {}, 1 },
        { "new zoom", [&] { setup.surface.setTransform (juce::AffineTransform::scale (1.5f)); }, 2 },
        { "moved by whole pixels", [&] { setup.panel.setTopLeftPosition (14, 60); }, 2 },
        { "moved half a pixel on screen", [&] { setup.panel.setTopLeftPosition (15, 60); }, 3 },
        { "new size", [&] { setup.panel.setSize (200, 82); }, 4 },
        { "invalidated", [&] { layer.invalidate(); }, 5 },
        { "paint again", [] {}, 5 },
    };
    for (const auto& step : steps)
    {
        step.change();
        setup.render();
        EXPECT_EQ (layer.getRenderCount(), step.renders) << step.what;
    }
}

//==============================================================================
namespace
{
struct RepaintFixture : ::testing::Test
{
    // Declared in the order of need: the editor uses the processor and a settings file in the
    // folder, so it is made last and destroyed first. The folder also keeps the zooms chosen by
    // these tests out of the user's settings.
    TempFolder temp;
    TesselAudioProcessor processor;
    TesselAudioProcessorEditor editor { processor, temp.file ("VorzelEditor.settings") };

    /** Every part that follows the processor looks once; true when any saw a change. */
    bool anyPartSawAChange()
    {
        bool changed = false;
        for (const int i : { 0, 1 })
        {
            // The call stands before `|| changed` on purpose. The other way round, the first
            // change seen would short-circuit the rest, and those parts would report their change
            // at a later look instead.
            changed = editor.getCurveEditor (i).refresh() || changed;
            changed = editor.getStrip (i).getDisplay().refresh() || changed;
        }
        return changed;
    }
};
} // namespace

TEST_F (RepaintFixture, TheBackgroundIsTheDesignPaintedDirectlyAtEveryZoom)
{
    auto& surface = surfaceOf (editor);
    int renders = 0;
    for (const float zoom : zooms)
    {
        // chooseZoom takes whole percent, so 0.75 becomes 75. Rounding guards against a product
        // that lands just below the whole number.
        editor.chooseZoom (juce::roundToInt (zoom * 100.0f));
        // Rounded up so that a last pixel covered only in part still has a place in the image.
        const int w = static_cast<int> (std::ceil (layout::editorWidth * zoom));
        const int h = static_cast<int> (std::ceil (layout::editorHeight * zoom));

        juce::Image direct (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (zoom));
            // Set after the scale, so the bounds are read in the surface's own coordinates and the
            // direct painting stops at its edges.
            g.reduceClipRegion (surface.getLocalBounds());
            EditorSurface::paintBackground (g, surface.getWidth(), surface.getHeight());
        }
        // The first paint stores the background and the second draws the stored one. Both must
        // match the direct painting exactly, with no allowance for rounding.
        for (int paints = 0; paints < 2; ++paints)
        {
            juce::Image cached (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            juce::Graphics g (cached);
            g.addTransform (juce::AffineTransform::scale (zoom));
            // Calling paint directly leaves the child components out, so the background is
            // compared alone.
            surface.paint (g);
            EXPECT_EQ (differenceOf (direct, cached).pixels, 0) << zoom;
        }
        // Goes up by one for each zoom although the surface was painted twice, so it ends at 5.
        EXPECT_EQ (surface.getBackgroundRenderCount(), ++renders) << "painted once at " << zoom;
    }
}

TEST_F (RepaintFixture, AKnobTurnedOrAPlayheadMovedLeavesTheBackgroundAlone)
{
    auto& surface = surfaceOf (editor);
    renderComponent (editor);
    // The baseline: without one background render behind it, the unchanged count below would prove
    // nothing.
    ASSERT_EQ (surface.getBackgroundRenderCount(), 1);

    setParam (processor, "filterFreq", 800.0f);
    processor.displayFeed().scanPosition.store (0.6f);
    // The parts have to look first. Until they do, they show the old state and the second render
    // would test nothing new.
    anyPartSawAChange();
    const auto image = renderComponent (editor);
    EXPECT_EQ (surface.getBackgroundRenderCount(), 1);
    // The background is still there: the top bar's pink left end.
    EXPECT_TRUE (coloursNear (image.getPixelAt (0, 0), juce::Colour (0xFFFF6EC7)));
}

TEST_F (RepaintFixture, AtRestNothingIsRepainted)
{
    ASSERT_TRUE (loadTable (processor, temp, 0, morphTable(), 256));
    anyPartSawAChange(); // the table that just arrived
    // A look that reports a change also takes note of it, so the looks after the one above must
    // find nothing. Several are made to catch a part that keeps reporting the same change.
    for (int look = 0; look < 3; ++look)
        EXPECT_FALSE (anyPartSawAChange()) << look;
}

TEST_F (RepaintFixture, APlayheadRepaintsOnlyWhereItWasAndWhereItIs)
{
    struct Case
    {
        float from, to;
    };
    for (const int curveIndex : { 0, 1 })
    {
        auto& curve = editor.getCurveEditor (curveIndex);
        // Covers a small step whose two areas may overlap, a jump each way, the full sweep from
        // end to end, and a step close to the right end.
        for (const auto& c :
             { Case { 0.0f, 0.01f }, Case { 0.1f, 0.4f }, Case { 0.4f, 0.1f }, Case { 0.0f, 1.0f }, Case { 0.97f, 0.99f } })
        {
            processor.displayFeed().scanPosition.store (c.from);
            // The result is ignored, since the playhead may already be at the starting place, as
            // it can be for a start of 0.
            curve.refresh();
            // A copy, so it still tells the old place after the next refresh has moved the shown
            // playhead.
            const auto from = curve.getShownPlayhead();
            const auto before = renderComponent (curve);
            // Read after the render, so that any painting of the layer still due is already
            // counted.
            const int layerRenders = curve.getLayerRenderCount();

            processor.displayFeed().scanPosition.store (c.to);
            // Until the curve looks, it shows the playhead where it last saw it: nothing is painted anywhere else.
            EXPECT_EQ (differenceOf (before, renderComponent (curve)).pixels, 0) << c.from << " to " << c.to;

            EXPECT_TRUE (curve.refresh()) << c.from << " to " << c.to;
            const auto to = curve.getShownPlayhead();
            EXPECT_FLOAT_EQ (to.scan, c.to);
            // Both places are needed: the old one to wipe the playhead away and the new one to
            // draw it. For 0.1 to 0.4 a change between the two areas fails the test.
            juce::RectangleList<int> repainted (curve.playheadArea (from));
            repainted.add (curve.playheadArea (to));
            EXPECT_TRUE (differOnlyWithin (before, renderComponent (curve), repainted)) << c.from << " to " << c.to;
            EXPECT_EQ (curve.getLayerRenderCount(), layerRenders) << "the curve itself is not painted again";
        }
    }
}

TEST_F (RepaintFixture, ACurveChangedElsewhereIsRepaintedWhole)
{
    for (const int curveIndex : { 0, 1 })
    {
        auto& curve = editor.getCurveEditor (curveIndex);
        const bool curveB = curveIndex == 1;
        // Settles the curve first: the layer is painted and the look below finds nothing, so each
        // change reported later comes from the list.
        renderComponent (curve);
        const int layerRenders = curve.getLayerRenderCount();
        EXPECT_FALSE (curve.refresh());

        struct Change
        {
            const char* what;
            std::function<void()> apply;
        };
        // The curve's own buttons are pressed by calling what a click calls: no message is delivered meanwhile, so
        // the editor's clock cannot look first.
        const std::vector<Change> changes {
            { "a point set by the host", [&] { setParam (processor, curvePointId (7, curveB), 0.9f); } },
            { "stepping switched by the host", [&] { setParam (processor, curveB ? "evoSteppedB" : "evoStepped", 1.0f); } },
            { "FLAT", [&] { curve.getFlatButton().onClick(); } },
            { "an undo", [&] { editor.getUndoManager().undo(); } },
        };
        // The order matters for the undo, which needs an earlier edit to take back and follows
        // FLAT for that reason.
        for (const auto& change : changes)
        {
            // Taken anew for each change, so the comparison below shows what this change did and
            // not what the earlier ones left.
            const auto before = renderComponent (curve);
            change.apply();
            EXPECT_TRUE (curve.refresh()) << change.what;
            EXPECT_FALSE (curve.refresh()) << change.what << ": seen once";
            EXPECT_GT (differenceOf (before, renderComponent (curve)).pixels, 0) << change.what;
        }
        // The opposite of a moved playhead: here the stored curve itself is out of date and must
        // be painted again.
        EXPECT_GT (curve.getLayerRenderCount(), layerRenders);
    }
}

TEST_F (RepaintFixture, ADisplayRepaintsWhenItsTableItsSideOrItsFrameChanges)
{
    auto& display = editor.getStrip (0).getDisplay();
    auto& other = editor.getStrip (1).getDisplay();
    const auto rampCurve = [this]
    {
        // Point 0 gets 0 and point 31 gets 31 / 31 = 1, so different scan positions lead to
        // different frames.
        for (int i = 0; i < 32; ++i)
            processor.setEvolutionPoint (i, static_cast<float> (i) / 31.0f, false);
    };
    const auto flatCurve = [this]
    {
        // With every point at 0.5 the scan leads to the same frame wherever it stands, so moving
        // it must not cause a repaint.
        for (int i = 0; i < 32; ++i)
            processor.setEvolutionPoint (i, 0.5f, false);
    };

    struct Case
    {
        const char* what;
        std::function<void()> apply;
        // Kept apart from the backdrop's flag, because a new frame repaints the display while its
        // stored backdrop remains good.
        bool repaints;
        bool backdropPaintedAgain;
    };
    // The position is captured by value: the returned function runs long after this call has
    // ended, when a reference to the parameter would dangle.
    const auto scanTo = [this] (float position)
    { return [this, position] { processor.displayFeed().scanPosition.store (position); }; };
    // Each case starts from the state the one before left. The first scan move comes before
    // rampCurve is used, so it relies on the curve a new processor starts with. The ASSERT_TRUE
    // inside the first function leaves only that function when it fails, not the whole test.
    const std::vector<Case> cases {
        { "a table loads", [&] { ASSERT_TRUE (loadTable (processor, temp, 0, morphTable(), 256)); }, true, true },
        { "nothing", [] {}, false, false },
        { "the scan moves along the rising curve", scanTo (0.7f), true, false },
        { "a flat curve", flatCurve, true, false },
        { "the scan moves along the flat curve", scanTo (0.9f), false, false },
        { "a rising curve again", rampCurve, true, false },
        { "the mix moves to B", [&] { setParam (processor, "oscMix", 0.8f); }, true, true },
        { "the mix moves within B", [&] { setParam (processor, "oscMix", 0.9f); }, false, false },
    };
    // Brings the display to a known scan position with its change already seen, so the first case
    // reports the table and nothing older.
    processor.displayFeed().scanPosition.store (0.5f);
    renderComponent (display);
    display.refresh();
    for (const auto& c : cases)
    {
        // Read before the change, so the comparison shows whether this case alone painted the
        // backdrop again.
        const int backdrops = display.getBackdropRenderCount();
        c.apply();
        // Looks before rendering, as the clock would: the look decides what is out of date, and
        // the render after it paints that.
        EXPECT_EQ (display.refresh(), c.repaints) << c.what;
        renderComponent (display);
        EXPECT_EQ (display.getBackdropRenderCount() > backdrops, c.backdropPaintedAgain) << c.what;
    }
    EXPECT_TRUE (other.refresh()) << "B's display saw the mix come to its side";
}

//==============================================================================
namespace
{
struct ScriptedClient : RefreshClock::Client
{
    bool refresh() override
    {
        ++looks;
        return changing;
    }
    // The answer to give at each look, set by the test. It stays until changed, so one client can
    // play a change that lasts many ticks.
    bool changing = false;
    int looks = 0;
};
} // namespace

TEST (RefreshClock, TicksFastWhileThingsChangeAndSlowlyOnceQuiet)
{
    // A clock of its own, not the shared one, so no editor's parts are among its clients. The test
    // calls tick itself and need not wait for real time.
    RefreshClock clock;
    EXPECT_EQ (clock.getIntervalMs(), 0) << "no client, no ticking";
    ScriptedClient a, b;
    clock.add (a);
    clock.add (b);
    EXPECT_EQ (clock.getIntervalMs(), RefreshClock::activeIntervalMs);

    struct Step
    {
        const char* what;
        int ticks;
        bool bChanging;
        int interval;
    };
    // The first two steps add up to quietTicks quiet looks, and the slowdown must come at exactly
    // the last. After a change the count starts from nothing, so quietTicks - 1 quiet ticks still
    // leave the clock fast.
    for (const auto& step :
         { Step { "almost a quiet second", RefreshClock::quietTicks - 1, false, RefreshClock::activeIntervalMs },
           Step { "a quiet second", 1, false, RefreshClock::quietIntervalMs },
           Step { "quiet on", 50, false, RefreshClock::quietIntervalMs },
           Step { "one change", 1, true, RefreshClock::activeIntervalMs },
           Step { "changing on", 40, true, RefreshClock::activeIntervalMs },
           Step { "quiet again, not yet a second", RefreshClock::quietTicks - 1, false, RefreshClock::activeIntervalMs },
           Step { "quiet again for a second", 1, false, RefreshClock::quietIntervalMs } })
    {
        // Only b ever changes. As a stays quiet throughout, equal counts show that the clock asks
        // both, whatever either one answers.
        b.changing = step.bChanging;
        const int looksBefore = a.looks;
        for (int i = 0; i < step.ticks; ++i)
            clock.tick();
        EXPECT_EQ (clock.getIntervalMs(), step.interval) << step.what;
        EXPECT_EQ (a.looks - looksBefore, step.ticks) << step.what << ": every client looks at every tick";
        EXPECT_EQ (a.looks, b.looks) << step.what;
    }

    ScriptedClient late;
    // Added while the clock is slow, so the fast interval expected next can come only from the
    // adding itself.
    clock.add (late);
    EXPECT_EQ (clock.getIntervalMs(), RefreshClock::activeIntervalMs) << "a new client is brought up to date quickly";
    // Taken off while all three are still alive. They are declared after the clock and so are
    // destroyed before it.
    for (auto* client : { &a, &b, &late })
        clock.remove (*client);
    EXPECT_EQ (clock.getIntervalMs(), 0) << "no client left, no ticking";
}

TEST (RefreshClock, OpenEditorsShareOneClockThatSlowsDownAtRest)
{
    TempFolder temp;
    TesselAudioProcessor first, second;
    // Holds a reference of its own, which keeps the shared clock alive after both editors are gone
    // so that it can still be asked at the end.
    juce::SharedResourcePointer<RefreshClock> clock;
    // Includes the reference held here and any others, so the counts below are compared with it
    // and not with fixed numbers.
    const int before = clock.getReferenceCount();
    {
        TesselAudioProcessorEditor one (first, temp.file ("one.settings"));
        TesselAudioProcessorEditor two (second, temp.file ("two.settings"));
        // Two of each of the three kinds make 6 for one editor and 12 for two.
        EXPECT_EQ (clock.getReferenceCount(), before + 12) << "two curves, two displays and two strips in each window";

        // One tick more than the quiet spell needs, because the first look at a new editor may
        // still report a change and start the count over.
        for (int i = 0; i < RefreshClock::quietTicks + 1; ++i)
            clock->tick();
        EXPECT_EQ (clock->getIntervalMs(), RefreshClock::quietIntervalMs);

        first.displayFeed().scanPosition.store (0.5f); // a voice of the first sounds
        // A change in one window is enough to speed up both, as they share the clock and its
        // interval.
        clock->tick();
        EXPECT_EQ (clock->getIntervalMs(), RefreshClock::activeIntervalMs);
    }
    // Closing the editors must give back each reference and take each client off. A part left
    // behind would keep the clock ticking, and the interval would not be 0.
    EXPECT_EQ (clock.getReferenceCount(), before);
    EXPECT_EQ (clock->getIntervalMs(), 0);
}
