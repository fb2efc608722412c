// The Play menu in the editor's context menu: the sound's sustain pedal, pitch bend range and tuning as the menu
// shows and changes them, and tuning files refused with a message that leaves the sound as it was.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include "editor/PlayMenu.h"

#include <string>
#include <vector>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
// A message as the menu hands it to its callback, kept so that tests can count and read what a
// user would be shown.
struct Message
{
    juce::String title, text;
};

// The menu works on a real processor, and its messages are collected in a vector instead of being
// shown. The vector is declared before the menu because the menu's callback writes to it.
struct PlayMenuFixture : ::testing::Test
{
    TempFolder tmp;
    TesselAudioProcessor processor;
    std::vector<Message> messages;
    PlayMenu menu { processor, [this] (const juce::String& title, const juce::String& text) {
                       messages.push_back ({ title, text });
                   } };

    juce::File write (const juce::String& name, const juce::String& text)
    {
        const auto file = tmp.file (name);
        file.replaceWithText (text);
        return file;
    }

    /** The item with this text, searched through the submenus; its action is run when `run`. */
    static const juce::PopupMenu::Item* find (const juce::PopupMenu& m, const juce::String& text)
    {
        // The second argument makes the iterator go into submenus. The returned pointer belongs to
        // the menu that was searched, so it is valid only while that menu lives.
        for (juce::PopupMenu::MenuItemIterator it (m, true); it.next();)
            if (it.getItem().text == text)
                return &it.getItem();
        return nullptr;
    }

    ::testing::AssertionResult choose (const juce::String& text)
    {
        // A fresh menu for each choice, so that the item's tick and enabled state reflect the
        // current settings. It stays alive until the action has run.
        const auto m = menu.createMenu();
        const auto* item = find (m, text);
        // A disabled item counts as a failure, since a user could not choose it either.
        if (item == nullptr || item->action == nullptr || ! item->isEnabled)
            return ::testing::AssertionFailure() << "no enabled item " << text;
        item->action();
        return ::testing::AssertionSuccess();
    }
};

// A Scala scale: a comment line, the description, the number of pitches and then each pitch in
// cents. Step 1 is 1200 / 19, about 63.158, and step 19 is the octave at 1200. The twelve decimals
// also keep the point, which marks a value as cents and not as a ratio.
const juce::String nineteen = []
{
    juce::String text = "! 19.scl\n19 equal steps\n19\n";
    for (int k = 1; k <= 19; ++k)
        text << juce::String (1200.0 * k / 19.0, 12) << "\n";
    return text;
}();
} // namespace

TEST_F (PlayMenuFixture, TheMenuShowsAndChangesTheSoundsPlaySettings)
{
    auto m = menu.createMenu();
    ASSERT_NE (find (m, PlayMenu::sustainText), nullptr);
    EXPECT_FALSE (find (m, PlayMenu::sustainText)->isTicked);
    EXPECT_TRUE (find (m, "Off (bend ignored)")->isTicked);
    EXPECT_NE (find (m, "12 equal steps, A4 at 440 Hz"), nullptr) << "the tuning in use, as a line";
    EXPECT_FALSE (find (m, PlayMenu::loadMapText)->isEnabled) << "a mapping needs a scale";
    EXPECT_FALSE (find (m, PlayMenu::removeMapText)->isEnabled);
    EXPECT_TRUE (find (m, PlayMenu::standardText)->isTicked);

    EXPECT_FALSE (find (m, PlayMenu::bandLimitedText)->isTicked);

    EXPECT_TRUE (choose (PlayMenu::sustainText));
    EXPECT_TRUE (choose ("2 semitones"));
    EXPECT_TRUE (choose (PlayMenu::bandLimitedText));
    EXPECT_TRUE (processor.getPlaySettings().sustainPedal);
    EXPECT_EQ (processor.getPlaySettings().pitchBendRange, 2);
    EXPECT_TRUE (processor.getPlaySettings().bandLimited);

    // A menu shows the state at the time it was made, so the ticks can be checked only on a new
    // one.
    m = menu.createMenu();
    EXPECT_TRUE (find (m, PlayMenu::sustainText)->isTicked);
    EXPECT_TRUE (find (m, "2 semitones")->isTicked);
    EXPECT_TRUE (find (m, PlayMenu::bandLimitedText)->isTicked);
    EXPECT_FALSE (find (m, "Off (bend ignored)")->isTicked);
    EXPECT_NE (find (m, "Pitch bend range: 2"), nullptr);
    // The list of ranges ends at 24: this item exists and the one for 25 does not.
    EXPECT_NE (find (m, "24 semitones"), nullptr);
    EXPECT_EQ (find (m, "25 semitones"), nullptr);

    // Choosing a ticked item again switches it off, which leads back to the defaults checked at
    // the end.
    EXPECT_TRUE (choose (PlayMenu::sustainText)); // off again
    EXPECT_TRUE (choose ("Off (bend ignored)"));
    EXPECT_TRUE (choose (PlayMenu::bandLimitedText));
    EXPECT_TRUE (processor.getPlaySettings().isDefault());
}

TEST_F (PlayMenuFixture, ScalesAndMappingsLoadAndCanBeRemoved)
{
    // An empty return value means success; a refusal returns its explanation.
    EXPECT_EQ (menu.loadScale (write ("nineteen.scl", nineteen)), "");
    auto settings = processor.getPlaySettings();
    ASSERT_TRUE (settings.tuning.has_value());
    EXPECT_EQ (settings.tuning->scaleName, "nineteen");
    // Neighbouring keys are one step of the scale apart, so their ratio is the 19th root of 2,
    // about 1.037.
    EXPECT_NEAR (settings.tuning->table.frequency (61) / settings.tuning->table.frequency (60), std::pow (2.0, 1.0 / 19.0),
                 1.0e-9);
    EXPECT_NE (find (menu.createMenu(), "Scale: nineteen"), nullptr);

    // The numbers are, in order, the map size (0 for a plain one-to-one mapping), the first and
    // last key, the middle key 60, the reference key 69, its frequency 432 and the scale degree of
    // the octave.
    EXPECT_EQ (menu.loadKeyboardMap (write ("a432.kbm", "0\n0\n127\n60\n69\n432\n19\n")), "");
    settings = processor.getPlaySettings();
    EXPECT_NEAR (settings.tuning->table.frequency (69), 432.0, 1.0e-9);
    EXPECT_NE (find (menu.createMenu(), "Scale: nineteen, mapping: a432"), nullptr);

    // A new scale keeps the mapping.
    EXPECT_EQ (menu.loadScale (write (
                   "twelve.scl", "12\n12\n100.0\n200.0\n300.0\n400.0\n500.0\n600.0\n700.0\n800.0\n900.0\n1000.0\n1100.0\n2/1\n")),
               "");
    settings = processor.getPlaySettings();
    EXPECT_EQ (settings.tuning->mapName, "a432");
    EXPECT_NEAR (settings.tuning->table.frequency (69), 432.0, 1.0e-9);
    // Key 81 is twelve steps above 69. The new scale's last pitch is the ratio 2/1, so it sounds
    // exactly an octave higher: 2 * 432 = 864.
    EXPECT_NEAR (settings.tuning->table.frequency (81), 864.0, 1.0e-9);

    EXPECT_TRUE (choose (PlayMenu::removeMapText));
    // Only the mapping goes. The scale stays loaded, and its key 69 returns to the standard
    // frequency.
    EXPECT_FALSE (processor.getPlaySettings().tuning->hasMapping());
    EXPECT_EQ (processor.getPlaySettings().tuning->table.frequency (69), noteFrequency (69));

    EXPECT_TRUE (choose (PlayMenu::standardText));
    // Standard tuning is held as no tuning at all, not as a twelve-step table.
    EXPECT_FALSE (processor.getPlaySettings().tuning.has_value());
    EXPECT_TRUE (messages.empty());
}

TEST_F (PlayMenuFixture, ARefusedFileIsExplainedAndChangesNothing)
{
    ASSERT_EQ (menu.loadScale (write ("nineteen.scl", nineteen)), "");
    // A copy taken with a scale already loaded, so the comparison below would notice a refused
    // file that cleared or replaced it.
    const auto before = processor.getPlaySettings();

    struct Case
    {
        bool map;
        juce::String name, text, expected;
    };
    const Case cases[] = {
        { false, "broken.scl", "d\n3\n100.0\n200.0\n", "says it has 3 pitches but lists 2" },
        { false, "words.scl", "d\n2\n100.0\nfifth\n", "line 4: 'fifth' is no pitch" },
        { false, "empty.scl", "", "no description" },
        { true, "short.kbm", "12\n0\n127\n", "ends before the middle key" },
        { true, "empty.kbm", "\n", "is empty" },
        { true, "badref.kbm", "1\n0\n127\n60\n69\n440\n19\nx\n", "reference key 69 plays nothing" },
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so that the count of one below belongs to this file alone.
        messages.clear();
        const auto file = write (c.name, c.text);
        const auto error = c.map ? menu.loadKeyboardMap (file) : menu.loadScale (file);
        EXPECT_TRUE (error.contains (c.expected)) << c.name << ": " << error;
        ASSERT_EQ (messages.size(), 1u) << c.name;
        EXPECT_EQ (messages[0].title, PlayMenu::refusedTitle);
        EXPECT_TRUE (messages[0].text.contains (c.expected)) << messages[0].text;
        EXPECT_TRUE (messages[0].text.contains ("keeps the tuning it had"));
        EXPECT_TRUE (processor.getPlaySettings() == before) << c.name;
    }

    messages.clear();
    // A file that does not exist is a failure with a message, unlike the empty File of a cancelled
    // chooser below, which returns no error and leaves the message count at 1.
    EXPECT_NE (menu.loadScale (tmp.file ("missing.scl")), "");
    EXPECT_EQ (messages.size(), 1u);
    EXPECT_EQ (menu.loadScale (juce::File()), "") << "a cancelled chooser does nothing";
    EXPECT_EQ (messages.size(), 1u);
    EXPECT_TRUE (processor.getPlaySettings() == before);
}

TEST_F (PlayMenuFixture, TheEditorsContextMenuHoldsThePlayMenu)
{
    TesselAudioProcessorEditor editor (processor, freshZoomSettings());
    const auto context = editor.createContextMenu();
    const juce::PopupMenu::Item* play = nullptr;
    // Without the second argument the iterator stays on the top level, so the Play menu must be a
    // direct entry of the context menu. The pointers found here refer into `context`, which has to
    // outlive them.
    for (juce::PopupMenu::MenuItemIterator it (context); it.next();)
        if (it.getItem().text == PlayMenu::menuName)
            play = &it.getItem();
    ASSERT_NE (play, nullptr);
    ASSERT_NE (play->subMenu, nullptr);
    const auto* sustain = find (*play->subMenu, PlayMenu::sustainText);
    ASSERT_NE (sustain, nullptr);
    // Running the action directly stands for the user's click. It changes the same processor that
    // the editor was opened on.
    sustain->action();
    EXPECT_TRUE (processor.getPlaySettings().sustainPedal);
}
