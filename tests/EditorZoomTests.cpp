// Zoom: the whole editor scales uniformly from the background's context menu, and the choice is kept.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

using namespace vorzel::test;

namespace
{
struct ZoomFixture : ::testing::Test
{
    TempFolder temp;
    juce::File settings = temp.file ("VorzelEditor.settings");
    TesselAudioProcessor processor;
};

/** Runs the action of the context-menu item with this text; fails when there is none. */
::testing::AssertionResult chooseMenuItem (TesselAudioProcessorEditor& editor, const juce::String& text)
{
    auto menu = editor.createContextMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.text == text && item.action != nullptr)
        {
            item.action();
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "no menu item " << text;
}

int sum (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}
} // namespace

TEST_F (ZoomFixture, At150PercentThePaintingIsTheDesignScaled)
{
    TesselAudioProcessorEditor plain (processor, settings);
    const auto reference = renderComponent (plain);
    ASSERT_EQ (reference.getWidth(), 1190);

    TesselAudioProcessorEditor zoomed (processor, temp.file ("other.settings"));
    zoomed.chooseZoom (150);
    const auto image = renderComponent (zoomed);
    ASSERT_EQ (image.getWidth(), 1785);
    ASSERT_EQ (image.getHeight(), 1020);

    // Spot checks over a grid, on rows between scan lines, where the design is flat for a few pixels around (text is
    // hinted for its size on screen, so glyph edges may fall a pixel apart): there the scaled pixel is the same colour.
    int checked = 0, mismatched = 0;
    for (int y = 4; y < 673; y += 9) // y % 3 == 1: plain rows, like the one below them
    {
        for (int x = 6; x < 1184; x += 7)
        {
            const auto c = reference.getPixelAt (x, y);
            bool flat = true;
            for (int dx = -5; dx <= 5 && flat; ++dx)
                for (const int dy : { -3, 0, 1, 3 }) // rows clear of the scan lines
                    flat = flat && std::abs (sum (reference.getPixelAt (x + dx, y + dy)) - sum (c)) <= 2;
            if (! flat)
                continue;

            ++checked;
            const auto scaled =
                image.getPixelAt (juce::roundToInt ((x + 0.5f) * 1.5f - 0.5f), juce::roundToInt ((y + 0.5f) * 1.5f - 0.5f));
            if (! coloursNear (scaled, c, 3))
            {
                ++mismatched;
                ADD_FAILURE() << "at " << x << "," << y << ": " << scaled.toDisplayString (true) << " vs "
                              << c.toDisplayString (true);
                if (mismatched > 10)
                    return;
            }
        }
    }
    EXPECT_GT (checked, 5000);

    // Named spots: the pink left end of the top bar, the blue right end of the bottom bar, a knob's body centre.
    EXPECT_TRUE (coloursNear (image.getPixelAt (1, 1), reference.getPixelAt (0, 0), 3));
    EXPECT_TRUE (coloursNear (image.getPixelAt (1783, 1018), reference.getPixelAt (1189, 679), 3));
    const auto knobCentre = zoomed.getKnob (0).getBounds().getTopLeft() + juce::Point<int> (35, 32);
    EXPECT_TRUE (coloursNear (image.getPixelAt (knobCentre.x * 3 / 2, knobCentre.y * 3 / 2),
                              reference.getPixelAt (knobCentre.x, knobCentre.y), 4));
}

TEST_F (ZoomFixture, TheMenuOffersEveryZoomAndTheEditorTakesItsSize)
{
    struct Case
    {
        const char* item;
        int percent, width, height;
    };
    const Case cases[] = { { "75 %", 75, 892, 510 },
                           { "100 %", 100, 1190, 680 },
                           { "125 %", 125, 1488, 850 },
                           { "150 %", 150, 1785, 1020 },
                           { "200 %", 200, 2380, 1360 } };

    TesselAudioProcessorEditor editor (processor, settings);
    for (const auto& c : cases)
    {
        ASSERT_TRUE (chooseMenuItem (editor, c.item));
        EXPECT_EQ (editor.getZoomPercent(), c.percent);
        EXPECT_EQ (editor.getWidth(), c.width) << c.item;
        EXPECT_EQ (editor.getHeight(), c.height) << c.item;

        // The layout inside keeps the design's coordinates.
        EXPECT_EQ (editor.getSurface().getBounds(), juce::Rectangle<int> (0, 0, 1190, 680));
        EXPECT_EQ (editor.getCurveEditor (1).getBounds(), juce::Rectangle<int> (866, 300, 312, 238));
        EXPECT_EQ (editor.getKnob (47).getBounds(), juce::Rectangle<int> (782, 442, 70, 80));

        // The menu ticks the current zoom and no other.
        auto menu = editor.createContextMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            if (it.getItem().text.endsWith (" %"))
            {
                EXPECT_EQ (it.getItem().isTicked, it.getItem().text == c.item) << it.getItem().text;
            }
        }
    }
}

TEST_F (ZoomFixture, TheChoiceIsKeptForTheNextEditor)
{
    {
        TesselAudioProcessorEditor editor (processor, settings);
        EXPECT_EQ (editor.getZoomPercent(), 100); // nothing kept yet
        ASSERT_TRUE (chooseMenuItem (editor, "125 %"));
    }
    ASSERT_TRUE (settings.existsAsFile());

    TesselAudioProcessorEditor reopened (processor, settings);
    EXPECT_EQ (reopened.getZoomPercent(), 125);
    EXPECT_EQ (reopened.getWidth(), 1488);

    // A kept value that is not one of the choices, or no file at all, opens at 100 %.
    for (const auto* text : { "130", "abc", "-75" })
    {
        juce::PropertiesFile file (settings, juce::PropertiesFile::Options());
        file.setValue ("zoomPercent", text);
        ASSERT_TRUE (file.saveIfNeeded());
        EXPECT_EQ (TesselAudioProcessorEditor (processor, settings).getZoomPercent(), 100) << text;
    }
    EXPECT_EQ (TesselAudioProcessorEditor (processor, temp.file ("missing.settings")).getZoomPercent(), 100);
}

TEST_F (ZoomFixture, TheHostsDisplayScaleAppliesOnTopOfTheZoom)
{
    TesselAudioProcessorEditor editor (processor, settings);
    editor.setScaleFactor (1.5f); // what a host sends for its display
    editor.chooseZoom (200);

    EXPECT_EQ (editor.getTransform(), juce::AffineTransform::scale (1.5f)); // the host's scale stays the editor's own
    EXPECT_EQ (editor.getWidth(), 2380);
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (0, 0, 3570, 2040)); // what the host's window holds

    editor.setScaleFactor (1.0f);
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (0, 0, 2380, 1360));
}
