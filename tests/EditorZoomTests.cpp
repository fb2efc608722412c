// Zoom: the whole editor scales uniformly from the background's context menu, and the choice is kept.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include <sys/stat.h>

using namespace vorzel;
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
    const auto knobCentre = knobFor (zoomed, "gain").getBounds().getTopLeft() + juce::Point<int> (35, 32);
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
        EXPECT_EQ (surfaceOf (editor).getBounds(), juce::Rectangle<int> (0, 0, 1190, 680));
        EXPECT_EQ (editor.getCurveEditor (1).getBounds(), juce::Rectangle<int> (866, 300, 312, 238));
        EXPECT_EQ (knobFor (editor, "noiseLevel").getBounds(), juce::Rectangle<int> (782, 442, 70, 80));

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

TEST_F (ZoomFixture, ASettingsFileThatIsNotOursOpensAtTheDefaultAndIsLeftAlone)
{
    const juce::String kept = "<PROPERTIES><VALUE name=\"zoomPercent\" val=\"150\"/></PROPERTIES>";
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    const auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    const Case cases[] = {
        // 1.4 MB of open tags: the framework's recursive parser ran out of stack on it at every editor open.
        { "nested 200,000 deep", text ("<PROPERTIES>" + juce::String::repeatedString ("<VALUE>", 200000)) },
        { "larger than a settings file", text ("<PROPERTIES><VALUE name=\"zoomPercent\" val=\"150\"/><VALUE name=\"pad\" val=\""
                                               + juce::String::repeatedString ("x", 70000) + "\"/></PROPERTIES>") },
        { "comment", text ("<PROPERTIES><!-- kept --><VALUE name=\"zoomPercent\" val=\"150\"/></PROPERTIES>") },
        { "DOCTYPE",
          text ("<!DOCTYPE p [<!ENTITY z \"150\">]><PROPERTIES><VALUE name=\"zoomPercent\" val=\"&z;\"/></PROPERTIES>") },
        { "not UTF-8",
          [&]
          {
              auto b = text (kept);
              b.append ("\xff", 1);
              return b;
          }() },
        { "another root", text ("<SETTINGS><VALUE name=\"zoomPercent\" val=\"150\"/></SETTINGS>") },
        { "cut off", text (kept.dropLastCharacters (14)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (settings.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        TesselAudioProcessorEditor editor (processor, settings);
        EXPECT_EQ (editor.getZoomPercent(), 100);
        EXPECT_EQ (editor.getWidth(), 1190);

        juce::MemoryBlock after;
        ASSERT_TRUE (settings.loadFileAsData (after));
        EXPECT_EQ (after, c.bytes) << "opening an editor does not touch the file";

        // Choosing a zoom replaces the file with one that holds it: a broken file held nothing else of use.
        editor.chooseZoom (125);
        EXPECT_EQ (TesselAudioProcessorEditor (processor, settings).getZoomPercent(), 125);
    }

    // The same file in UTF-16 with its mark, as some text editors save it, is read.
    juce::MemoryOutputStream wide;
    wide.writeShort (static_cast<short> (0xFEFF));
    for (auto p = kept.getCharPointer(); ! p.isEmpty(); ++p)
        wide.writeShort (static_cast<short> (*p));
    ASSERT_TRUE (settings.replaceWithData (wide.getData(), wide.getDataSize()));
    EXPECT_EQ (TesselAudioProcessorEditor (processor, settings).getZoomPercent(), 150);
}

TEST_F (ZoomFixture, ASettingsPathThatIsNoRegularFileIsNeitherWaitedOnNorReplaced)
{
    // A FIFO in place of the settings file: opening it for reading waited for a writer, so the editor never opened.
    const auto fifo = temp.file ("fifo.settings");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = temp.file ("folder.settings");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& path : { fifo, folder, juce::File ("/dev/zero") })
    {
        SCOPED_TRACE (path.getFullPathName());
        TesselAudioProcessorEditor editor (processor, path);
        EXPECT_EQ (editor.getZoomPercent(), 100);

        editor.chooseZoom (150); // taken for this editor, but not written over what is there
        EXPECT_EQ (editor.getZoomPercent(), 150);
        EXPECT_FALSE (vorzel::zoom::ZoomPreference (path).save (150));
    }
    struct stat info
    {
    };
    ASSERT_EQ (stat (fifo.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_TRUE (folder.isDirectory());
}
