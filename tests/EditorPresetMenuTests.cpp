// The sound menu behind the preset's name: what it lists from a factory library and a user folder (both temporary
// folders here), Previous and Next, what choosing loads, and the name as something to click.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include "editor/PresetLibraryMenu.h"
#include "editor/PresetNameLabel.h"
#include "engine/platform/FolderTree.h"

#include <map>
#include <string>
#include <vector>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
/** The menu as lines, depth first: "# header", "Previous", "Keys >" before its items "Keys > A Keys"; a disabled item
    ends in " (off)", a ticked one in " *". */
void describe (const juce::PopupMenu& menu, const juce::String& path, std::vector<std::string>& lines)
{
    juce::PopupMenu::MenuItemIterator items (menu);
    while (items.next())
    {
        const auto& item = items.getItem();
        if (item.isSeparator)
            continue;
        if (item.isSectionHeader)
        {
            lines.push_back (("# " + item.text).toStdString());
            continue;
        }
        const auto line = path + item.text + (item.subMenu != nullptr ? " >" : "") + (item.isEnabled ? "" : " (off)")
                          + (item.isTicked ? " *" : "");
        lines.push_back (line.toStdString());
        if (item.subMenu != nullptr)
            describe (*item.subMenu, path + item.text + " > ", lines);
    }
}

std::vector<std::string> describe (const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    describe (menu, {}, lines);
    return lines;
}

/** The item at a path of texts ("Keys", "A Keys"); throws when there is none. */
const juce::PopupMenu::Item& itemAt (const juce::PopupMenu& menu, const juce::StringArray& path, int depth = 0)
{
    juce::PopupMenu::MenuItemIterator items (menu);
    while (items.next())
    {
        const auto& item = items.getItem();
        if (item.text != path[depth] || item.isSectionHeader)
            continue;
        if (depth == path.size() - 1)
            return item;
        if (item.subMenu != nullptr)
            return itemAt (*item.subMenu, path, depth + 1);
    }
    throw std::runtime_error ("no menu item " + path.joinIntoString (" > ").toStdString());
}

/** A factory library and a Documents folder with "Vorsel Presets" in it, each preset saved with its own gain so a
    load can be told apart. */
struct LibraryFolders
{
    LibraryFolders()
    {
        for (const auto& [relative, gain] : factory)
            writePreset (factoryFolder().getChildFile ("Presets").getChildFile (relative), gain);
        for (const auto& [relative, gain] : user)
            writePreset (userFolder().getChildFile (relative), gain);
        // Neither a preset nor shown: a hidden file and another kind of file.
        EXPECT_TRUE (userFolder().getChildFile (".Hidden.vorsl").replaceWithText ("<VorzelState/>"));
        EXPECT_TRUE (userFolder().getChildFile ("notes.txt").replaceWithText ("not a preset"));
    }

    static void writePreset (const juce::File& file, float gain)
    {
        TesselAudioProcessor source;
        setParam (source, "gain", gain);
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (source.savePresetFile (file)) << file.getFullPathName();
    }

    juce::File factoryFolder() const { return temp.file ("factory"); }
    juce::File userFolder() const { return temp.file ("Documents").getChildFile ("Vorsel Presets"); }
    PresetLibraryMenu library() const { return { factoryFolder(), userFolder() }; }

    TempFolder temp;
    // Written in an order unlike the menu's: categories in the library's order, names in natural order.
    const std::map<std::string, float> factory { { "Pads/Slow.vorsl", 0.11f },
                                                 { "Keys/B Keys.vorsl", 0.12f },
                                                 { "Keys/A Keys.vorsl", 0.13f } };
    const std::map<std::string, float> user { { "Preset 10.vorsl", 0.21f },
                                              { "Preset 2.vorsl", 0.22f },
                                              { "Loud.VORSL", 0.23f },
                                              { "Bass/Deep.vorsl", 0.24f },
                                              { "Bass/Old/Ancient.vorsl", 0.25f } };
};

/** What the menu lists for those folders, nothing loaded yet. */
const std::vector<std::string> fullMenu { "Previous",         "Next",          "# Factory",    "Keys >",
                                          "Keys > A Keys",    "Keys > B Keys", "Pads >",       "Pads > Slow",
                                          "# Vorsel Presets", "Bass >",        "Bass > Old >", "Bass > Old > Ancient",
                                          "Bass > Deep",      "Loud",          "Preset 2",     "Preset 10" };

/** An editor whose sound menu lists the temporary folders. */
struct EditorMenuFixture : ::testing::Test
{
    /** Runs a menu item's action as a click on it does, and waits for the load it starts. */
    void choose (const juce::StringArray& path)
    {
        const auto menu = editor.createPresetMenu();
        const auto& item = itemAt (menu, path);
        ASSERT_TRUE (item.isEnabled) << path.joinIntoString (" > ");
        ASSERT_NE (item.action, nullptr) << path.joinIntoString (" > ");
        item.action();
        finishBackgroundLoads (processor);
    }

    LibraryFolders folders;
    TesselAudioProcessor processor;
    TesselAudioProcessorEditor editor { processor, freshZoomSettings(), folders.library() };
};
} // namespace

TEST (PresetLibraryMenu, ListsFactoryCategoriesThenTheUserFoldersPresetsInNaturalOrder)
{
    const LibraryFolders folders;
    const auto library = folders.library();
    EXPECT_EQ (describe (library.createMenu ({}, [] (const juce::File&) {})), fullMenu);

    // Previous and Next step through the presets in the order the menu shows them.
    std::vector<std::string> order;
    for (const auto& preset : library.allPresets())
        order.push_back ((preset.category + "|" + preset.name).toStdString());
    const std::vector<std::string> expected { "Keys|A Keys", "Keys|B Keys", "Pads|Slow", "Bass/Old|Ancient",
                                              "Bass|Deep",   "|Loud",       "|Preset 2", "|Preset 10" };
    EXPECT_EQ (order, expected);

    // The app's Sounds button lists the factory part alone, with the preset it loaded last ticked.
    const auto slow = folders.factoryFolder().getChildFile ("Presets/Pads/Slow.vorsl");
    const std::vector<std::string> factoryOnly { "Keys >", "Keys > A Keys", "Keys > B Keys", "Pads > *", "Pads > Slow *" };
    EXPECT_EQ (describe (library.createFactoryMenu (slow, [] (const juce::File&) {})), factoryOnly);
}

TEST (PresetLibraryMenu, LinksBackIntoTheFoldersAddNothingAndAHugeTreeIsCutShort)
{
    // A fan of links back to the user folder, and in the factory library a link from a category to the presets
    // folder: each real folder is visited once, so the menu lists every preset once (the links made 8^8 folders).
    const LibraryFolders folders;
    const auto link = [] (const juce::File& target, const juce::File& at) { ASSERT_TRUE (target.createSymbolicLink (at, true)); };
    for (const auto* name : { "loop1", "loop2", "loop3", "loop4", "loop5" })
        link (folders.userFolder(), folders.userFolder().getChildFile (name));
    link (folders.userFolder(), folders.userFolder().getChildFile ("Bass/Old/up"));
    link (folders.factoryFolder().getChildFile ("Presets"), folders.factoryFolder().getChildFile ("Presets/Keys/again"));
    EXPECT_EQ (describe (folders.library().createMenu ({}, [] (const juce::File&) {})), fullMenu);
    EXPECT_EQ (folders.library().allPresets().size(), 8u);

    // A tree wider than the scan goes: what was found until the limit, in the usual order.
    const TempFolder wide;
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE (wide.folder.getChildFile ("f" + juce::String (i) + ".vorsl").replaceWithText ("x"));
    const auto found = scanFolderTree (wide.folder, "vorsl", { 8, 1000, 50 });
    ASSERT_EQ (found.size(), 50u);
    EXPECT_EQ (scanFolderTree (wide.folder, "vorsl", { 8, 1, 100 }).size(), 60u) << "the top folder counts as one";
    const TempFolder deep;
    auto folder = deep.folder;
    for (int level = 0; level < 12; ++level)
    {
        folder = folder.getChildFile ("d" + juce::String (level));
        ASSERT_TRUE (folder.getChildFile ("p.vorsl").create());
    }
    EXPECT_EQ (scanFolderTree (deep.folder, "vorsl", { 8, 1000, 20000 }).size(), 8u) << "folders eight levels down at most";
}

TEST (PresetLibraryMenu, AnEmptyPartSaysSoAndNothingToStepTurnsPreviousAndNextOff)
{
    TempFolder temp;
    const auto emptyFolder = temp.file ("empty");
    ASSERT_TRUE (emptyFolder.createDirectory());
    const auto factoryWithPresets = temp.file ("factory");
    LibraryFolders::writePreset (factoryWithPresets.getChildFile ("Presets/Init/Init.vorsl"), 0.5f);
    const auto userWithPresets = temp.file ("user");
    LibraryFolders::writePreset (userWithPresets.getChildFile ("Mine.vorsl"), 0.5f);

    struct Case
    {
        const char* what;
        juce::File factory, user;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "no folders at all",
          {},
          {},
          { "Previous (off)", "Next (off)", "# Factory", "No factory presets found (off)", "# Vorsel Presets",
            "No presets in Vorsel Presets (off)" } },
        { "folders that are missing or empty",
          temp.file ("gone"),
          emptyFolder,
          { "Previous (off)", "Next (off)", "# Factory", "No factory presets found (off)", "# Vorsel Presets",
            "No presets in Vorsel Presets (off)" } },
        { "factory presets only",
          factoryWithPresets,
          temp.file ("gone"),
          { "Previous", "Next", "# Factory", "Init >", "Init > Init", "# Vorsel Presets",
            "No presets in Vorsel Presets (off)" } },
        { "user presets only",
          {},
          userWithPresets,
          { "Previous", "Next", "# Factory", "No factory presets found (off)", "# Vorsel Presets", "Mine" } },
    };
    for (const auto& c : cases)
    {
        const PresetLibraryMenu library (c.factory, c.user);
        EXPECT_EQ (describe (library.createMenu ({}, [] (const juce::File&) {})), c.lines) << c.what;
    }
    EXPECT_EQ (describe (PresetLibraryMenu ({}, {}).createFactoryMenu ({}, [] (const juce::File&) {})),
               std::vector<std::string> { "No factory presets found (off)" });
}

TEST (PresetLibraryMenu, StepWrapsAroundAndStartsAtAnEndFromAnUnknownPreset)
{
    const std::vector<PresetLibraryMenu::Preset> presets { { "Keys", "a", juce::File ("/p/a.vorsl") },
                                                           { "Keys", "b", juce::File ("/p/b.vorsl") },
                                                           { "", "c", juce::File ("/u/c.vorsl") } };
    struct Case
    {
        const char* from;
        int delta;
        const char* to;
    };
    const Case cases[] = {
        { "/p/a.vorsl", 1, "/p/b.vorsl" },
        { "/p/b.vorsl", 1, "/u/c.vorsl" },
        { "/u/c.vorsl", 1, "/p/a.vorsl" },
        { "/p/a.vorsl", -1, "/u/c.vorsl" },
        { "/u/c.vorsl", -1, "/p/b.vorsl" },
        { "/p/b.vorsl", 4, "/u/c.vorsl" },
        { "/p/b.vorsl", -5, "/u/c.vorsl" },
        { "/elsewhere.vorsl", 1, "/p/a.vorsl" },
        { "/elsewhere.vorsl", -1, "/u/c.vorsl" },
        { "", 1, "/p/a.vorsl" },
        { "", -1, "/u/c.vorsl" },
    };
    for (const auto& c : cases)
    {
        const juce::File from = juce::String (c.from).isEmpty() ? juce::File() : juce::File (c.from);
        EXPECT_EQ (PresetLibraryMenu::step (presets, from, c.delta), juce::File (c.to)) << c.from << " " << c.delta;
    }
    EXPECT_EQ (PresetLibraryMenu::step ({}, juce::File ("/p/a.vorsl"), 1), juce::File());
}

//==============================================================================
TEST_F (EditorMenuFixture, ChoosingAPresetLoadsItAsLoadDoes)
{
    struct Case
    {
        juce::StringArray path;
        const char* name;
        float gain;
    };
    const Case cases[] = { { { "Pads", "Slow" }, "Slow", 0.11f },
                           { { "Bass", "Old", "Ancient" }, "Ancient", 0.25f },
                           { { "Loud" }, "Loud", 0.23f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        itemAt (editor.createPresetMenu(), c.path).action();
        EXPECT_EQ (presetNameLabel (editor).getText(), "Loading...");
        finishBackgroundLoads (processor);
        EXPECT_EQ (presetNameLabel (editor).getText(), c.name);
        EXPECT_NEAR (rawValue (processor, "gain"), c.gain, 1.0e-6f);

        // The menu ticks the sound now loaded, and the submenus that hold it.
        const auto lines = describe (editor.createPresetMenu());
        const auto ticked = std::count_if (lines.begin(), lines.end(), [] (const std::string& l) { return l.back() == '*'; });
        EXPECT_EQ (ticked, c.path.size());
        const auto tickedLine = (c.path.joinIntoString (" > ") + " *").toStdString();
        EXPECT_NE (std::find (lines.begin(), lines.end(), tickedLine), lines.end()) << tickedLine;
    }
}

TEST_F (EditorMenuFixture, PreviousAndNextStepFromTheSoundLoadedLastAndWrapAround)
{
    // Nothing loaded yet: Next starts at the first preset, Previous at the last.
    choose ({ "Next" });
    EXPECT_EQ (presetNameLabel (editor).getText(), "A Keys");
    choose ({ "Previous" });
    EXPECT_EQ (presetNameLabel (editor).getText(), "Preset 10");

    // From the last preset Next wraps to the first, and back.
    choose ({ "Next" });
    EXPECT_EQ (presetNameLabel (editor).getText(), "A Keys");
    EXPECT_NEAR (rawValue (processor, "gain"), 0.13f, 1.0e-6f);
    choose ({ "Previous" });
    EXPECT_EQ (presetNameLabel (editor).getText(), "Preset 10");

    // From the last factory preset Next goes on into the user's presets.
    choose ({ "Pads", "Slow" });
    choose ({ "Next" });
    EXPECT_EQ (presetNameLabel (editor).getText(), "Ancient");
    EXPECT_NEAR (rawValue (processor, "gain"), 0.25f, 1.0e-6f);
    choose ({ "Previous" });
    EXPECT_EQ (presetNameLabel (editor).getText(), "Slow");

    // A preset loaded by LOAD or a drop counts as loaded last too.
    editor.loadPreset (folders.userFolder().getChildFile ("Bass/Deep.vorsl"));
    finishBackgroundLoads (processor);
    choose ({ "Next" });
    EXPECT_EQ (presetNameLabel (editor).getText(), "Loud");

    // A load that fails leaves where the steps start.
    ASSERT_TRUE (folders.temp.file ("broken.vorsl").replaceWithText ("not a preset"));
    editor.loadPreset (folders.temp.file ("broken.vorsl"));
    finishBackgroundLoads (processor);
    EXPECT_EQ (presetNameLabel (editor).getText(), "Load failed!");
    choose ({ "Next" });
    EXPECT_EQ (presetNameLabel (editor).getText(), "Preset 2");
}

TEST_F (EditorMenuFixture, APresetSavedIntoTheUserFolderIsListedTheNextTimeTheMenuOpens)
{
    EXPECT_THROW (itemAt (editor.createPresetMenu(), { "Just Saved" }), std::runtime_error);
    ASSERT_TRUE (processor.savePresetFile (folders.userFolder().getChildFile ("Just Saved.vorsl")));
    choose ({ "Just Saved" });
    EXPECT_EQ (presetNameLabel (editor).getText(), "Just Saved");
}

TEST_F (EditorMenuFixture, TheNameIsAClickableControlThatStaysInPlace)
{
    auto& name = presetNameLabel (editor);
    auto* clickable = dynamic_cast<PresetNameLabel*> (&name);
    ASSERT_NE (clickable, nullptr);
    EXPECT_EQ (name.getBounds(), juce::Rectangle<int> (528, 9, 320, 26));
    EXPECT_EQ (name.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    bool onItself = false, onChildren = false;
    name.getInterceptsMouseClicks (onItself, onChildren);
    EXPECT_TRUE (onItself);
    EXPECT_NE (clickable->onClick, nullptr); // the editor's sound menu

    // Screen readers meet a button named after the sound, which opens the menu.
    const auto handler = clickable->createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
    EXPECT_EQ (handler->getTitle(), "Preset: - init -");
    EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press));
}

TEST (PresetNameLabel, HoverBrightensAndUnderlinesAndAClickOrKeyOpens)
{
    PresetNameLabel label;
    label.setBounds (0, 0, 320, 26);
    label.setText ("Velvet Keys", juce::dontSendNotification);
    int opened = 0;
    label.onClick = [&opened] { ++opened; };

    const auto plain = renderComponent (label);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (PresetNameLabel::normalColour));
    label.mouseEnter (mouseAt (label, 160.0f, 13.0f));
    EXPECT_TRUE (label.isHighlighted());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (PresetNameLabel::highlightedColour));
    EXPECT_GT (label.findColour (juce::Label::textColourId).getPerceivedBrightness(),
               juce::Colour (PresetNameLabel::normalColour).getPerceivedBrightness());

    // The underline: a row under the text, bare before, drawn in the bright colour now.
    const auto hovered = renderComponent (label);
    int underlineRow = -1;
    for (int y = 14; y < label.getHeight() && underlineRow < 0; ++y)
    {
        int lit = 0;
        for (int x = 0; x < label.getWidth(); ++x)
            if (hovered.getPixelAt (x, y).getAlpha() > 200 && plain.getPixelAt (x, y).getAlpha() < 50)
                ++lit;
        if (lit > 30)
            underlineRow = y;
    }
    EXPECT_GE (underlineRow, 0) << "no underline under the hovered name";

    label.mouseExit (mouseAt (label, 400.0f, 13.0f));
    EXPECT_FALSE (label.isHighlighted());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (PresetNameLabel::normalColour));

    // A left press opens the menu, as Return and Space do; a right-click and other keys do not.
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    label.mouseDown (mouseAt (label, 10.0f, 10.0f, left));
    EXPECT_EQ (opened, 1);
    label.mouseDown (mouseAt (label, 10.0f, 10.0f, right));
    EXPECT_EQ (opened, 1);
    EXPECT_TRUE (label.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (label.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (label.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (opened, 3);
    EXPECT_TRUE (label.createAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (opened, 4);
    label.mouseUp (mouseAt (label, 10.0f, 10.0f));
    EXPECT_FALSE (label.isBeingEdited()); // a click never turns the name into a text field
}
