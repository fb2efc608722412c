// The app's keyboards: the computer keyboard's layout, octave and velocity keys, the on-screen keys played with the
// mouse, the panel's show and hide, and notes reaching the processor through the MIDI collector a device also feeds.
#include "EditorTestHelpers.h"
#include "TestHelpers.h"

#include "app/AppContent.h"
#include "app/ComputerKeyboard.h"
#include "app/KeyboardPanel.h"

#include <set>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
/** Notes a keyboard state reports, as on/off events in order. */
struct NoteLog : juce::MidiKeyboardState::Listener
{
    struct Event
    {
        bool on;
        int note;
        float velocity;
    };
    void handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity) override
    {
        events.push_back ({ true, note, velocity });
    }
    void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override { events.push_back ({ false, note, 0.0f }); }
    std::vector<Event> events;
};

struct KeyboardFixture : ::testing::Test
{
    KeyboardFixture()
    {
        state.addListener (&log);
        keyboard.isKeyDown = [this] (int code) { return down.count (code) > 0; };
    }
    ~KeyboardFixture() override { state.removeListener (&log); }

    /** Presses a key as the window sees it: the framework's key-down state, then the key press. */
    bool press (int code, juce::ModifierKeys mods = {})
    {
        down.insert (code);
        keyboard.keyStateChanged (true, nullptr);
        return keyboard.keyPressed (juce::KeyPress (code, mods, 0), nullptr);
    }
    void release (int code)
    {
        down.erase (code);
        keyboard.keyStateChanged (false, nullptr);
    }

    juce::MidiKeyboardState state;
    NoteLog log;
    ComputerKeyboard keyboard { state };
    std::set<int> down;
};
} // namespace

TEST_F (KeyboardFixture, TheTwoRowsPlayAChromaticScaleFromTheOctavesC)
{
    struct Case
    {
        int key;
        int note; // at the default octave 4
    };
    for (const auto& c :
         { Case { 'a', 60 }, Case { 'w', 61 }, Case { 's', 62 }, Case { 'e', 63 }, Case { 'd', 64 }, Case { 'f', 65 },
           Case { 't', 66 }, Case { 'g', 67 }, Case { 'y', 68 }, Case { 'h', 69 }, Case { 'u', 70 }, Case { 'j', 71 },
           Case { 'k', 72 }, Case { 'o', 73 }, Case { 'l', 74 }, Case { 'p', 75 }, Case { ';', 76 }, Case { 'A', 60 } })
    {
        log.events.clear();
        EXPECT_TRUE (press (c.key)) << char (c.key);
        EXPECT_TRUE (state.isNoteOn (1, c.note)) << char (c.key);
        release (c.key);
        EXPECT_FALSE (state.isNoteOn (1, c.note)) << char (c.key);
        ASSERT_EQ (log.events.size(), 2u) << char (c.key);
        EXPECT_EQ (log.events[0].note, c.note);
        EXPECT_NEAR (log.events[0].velocity, 100.0f / 127.0f, 1e-6f);
    }
    // Keys outside the layout play nothing and are left to others.
    for (const int other : std::initializer_list<int> { 'q', 'b', 'n', 'm', '1', ' ', juce::KeyPress::returnKey })
    {
        log.events.clear();
        EXPECT_FALSE (press (other)) << other;
        release (other);
        EXPECT_TRUE (log.events.empty()) << other;
    }
}

TEST_F (KeyboardFixture, ChordsHoldUntilEachKeyIsReleasedAndRepeatsStartNothing)
{
    press ('a');
    press ('d');
    press ('g');
    keyboard.keyPressed (juce::KeyPress ('d'), nullptr); // the system's key repeat
    EXPECT_EQ (log.events.size(), 3u);
    release ('d');
    EXPECT_TRUE (state.isNoteOn (1, 60));
    EXPECT_FALSE (state.isNoteOn (1, 64));
    EXPECT_TRUE (state.isNoteOn (1, 67));
    keyboard.releaseAll();
    EXPECT_FALSE (state.isNoteOn (1, 60));
    EXPECT_FALSE (state.isNoteOn (1, 67));
}

TEST_F (KeyboardFixture, ZAndXShiftTheOctaveCAndVTheVelocity)
{
    int changes = 0;
    keyboard.onSettingsChange = [&changes] { ++changes; };

    press ('x');
    release ('x');
    EXPECT_EQ (keyboard.getOctave(), 5);
    press ('a');
    EXPECT_TRUE (state.isNoteOn (1, 72));
    // A note keeps the pitch it started with when the octave moves under it.
    press ('z');
    press ('z');
    release ('a');
    EXPECT_FALSE (state.isNoteOn (1, 72));
    EXPECT_EQ (keyboard.getOctave(), 3);
    EXPECT_EQ (keyboard.noteForKey ('a'), 48);
    EXPECT_EQ (keyboard.playableNotes(), juce::Range<int> (48, 64));

    for (int i = 0; i < 10; ++i)
        keyboard.keyPressed (juce::KeyPress ('z'), nullptr);
    EXPECT_EQ (keyboard.getOctave(), ComputerKeyboard::lowestOctave);
    for (int i = 0; i < 20; ++i)
        keyboard.keyPressed (juce::KeyPress ('x'), nullptr);
    EXPECT_EQ (keyboard.getOctave(), ComputerKeyboard::highestOctave);
    EXPECT_LE (keyboard.playableNotes().getEnd(), 127);

    struct Step
    {
        int key;
        int velocity;
    };
    for (const auto& s : { Step { 'c', 80 }, Step { 'c', 60 }, Step { 'c', 40 }, Step { 'c', 20 }, Step { 'c', 1 },
                           Step { 'c', 1 }, Step { 'v', 20 }, Step { 'v', 40 }, Step { 'v', 60 }, Step { 'v', 80 },
                           Step { 'v', 100 }, Step { 'v', 120 }, Step { 'v', 127 }, Step { 'v', 127 } })
    {
        keyboard.keyPressed (juce::KeyPress (s.key), nullptr);
        EXPECT_EQ (keyboard.getVelocity(), s.velocity);
    }
    log.events.clear();
    press ('s');
    ASSERT_EQ (log.events.size(), 1u);
    EXPECT_FLOAT_EQ (log.events[0].velocity, 1.0f);
    EXPECT_GT (changes, 20);
}

TEST_F (KeyboardFixture, ShortcutsWithCtrlAltOrCommandAreLeftToTheEditor)
{
    for (const auto mods :
         { juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), juce::ModifierKeys (juce::ModifierKeys::altModifier),
           juce::ModifierKeys (juce::ModifierKeys::commandModifier) })
    {
        EXPECT_FALSE (press ('z', mods)); // Ctrl+Z is undo, not an octave down
        EXPECT_FALSE (press ('a', mods));
        release ('z');
        release ('a');
    }
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (keyboard.getOctave(), ComputerKeyboard::defaultOctave);
}

TEST (AppKeyboard, TheOnScreenKeysSpanFiveOctavesBesideTheControls)
{
    juce::MidiKeyboardState state;
    ComputerKeyboard computerKeyboard (state);
    KeyboardPanel panel (state, computerKeyboard);
    panel.setBounds (0, 0, 1190, KeyboardPanel::height);
    computerKeyboard.onSettingsChange = [&panel] { panel.refresh(); };

    // The end-to-end test clicks keys by these numbers (tests/scripts/standalone-keyboard.sh).
    auto& keys = panel.getKeys();
    EXPECT_EQ (keys.getBounds(), juce::Rectangle<int> (150, 8, 1032, 84));
    EXPECT_EQ (keys.getRangeStart(), KeyboardPanel::lowestKey);
    EXPECT_EQ (keys.getRangeEnd(), KeyboardPanel::highestKey);
    EXPECT_NEAR (keys.getRectangleForKey (KeyboardPanel::highestKey).getRight(), 1032.0f, 0.5f);

    // Every key's centre lies on that key and on no other key that would take the click: black keys lie on top of the
    // white ones, so a white key's centre must miss every black key.
    for (int note = KeyboardPanel::lowestKey; note <= KeyboardPanel::highestKey; ++note)
    {
        const auto centre = (panel.keyCentre (note) - keys.getPosition()).toFloat();
        const bool black = juce::MidiMessage::isMidiNoteBlack (note);
        EXPECT_TRUE (keys.getRectangleForKey (note).contains (centre)) << note;
        for (int other = KeyboardPanel::lowestKey; other <= KeyboardPanel::highestKey; ++other)
        {
            if (other != note && (juce::MidiMessage::isMidiNoteBlack (other) || ! black))
            {
                EXPECT_FALSE (keys.getRectangleForKey (other).contains (centre)) << note << " lies on " << other;
            }
        }
    }

    // The panel's own controls move the computer keyboard's octave and velocity, and show them.
    click (panel.getOctaveUpButton());
    EXPECT_EQ (computerKeyboard.getOctave(), 5);
    EXPECT_EQ (panel.getOctaveLabel().getText(), "C5");
    panel.getVelocitySlider().setValue (30, juce::sendNotificationSync);
    EXPECT_EQ (computerKeyboard.getVelocity(), 30);
    computerKeyboard.setVelocity (90);
    EXPECT_EQ (panel.getVelocitySlider().getValue(), 90.0);
    computerKeyboard.setOctave (ComputerKeyboard::highestOctave);
    EXPECT_FALSE (panel.getOctaveUpButton().isEnabled());
    EXPECT_TRUE (panel.getOctaveDownButton().isEnabled());
    computerKeyboard.setOctave (ComputerKeyboard::lowestOctave);
    EXPECT_FALSE (panel.getOctaveDownButton().isEnabled());
    EXPECT_EQ (panel.getOctaveLabel().getText(), "C0");
}

namespace
{
/** Text buttons set in DejaVu Sans (scripts/install-deps.sh), whose "+" is wider than the framework's usual sans-serif
    choices: on a system with only this font a "+" in the octave-up button's text area was shortened to "..". */
struct DejaVuButtonsLook : juce::LookAndFeel_V4
{
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override
    {
        return juce::Font ("DejaVu Sans", juce::jmin (16.0f, static_cast<float> (buttonHeight) * 0.6f), juce::Font::plain);
    }
};

/** Where a button shows its label: the pixels inside its edges nearer its text colour than its own colour. */
juce::Rectangle<int> labelInk (juce::TextButton& button, const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto text = button.findColour (juce::TextButton::textColourOffId);
    const auto fill = button.findColour (juce::TextButton::buttonColourId);
    const auto distance = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };
    juce::Rectangle<int> ink;
    bool found = false;
    const auto inside = button.getBounds().reduced (4); // clear of the rounded outline
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            if (const auto colour = pixels.getPixelColour (x, y); distance (colour, text) < distance (colour, fill))
            {
                ink = found ? ink.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                found = true;
            }
    return ink;
}
} // namespace

TEST (AppKeyboard, TheOctaveButtonsShowTheirSignsWhateverTheFont)
{
    ASSERT_EQ (juce::Font ("DejaVu Sans", 15.0f, juce::Font::plain).getTypefacePtr()->getName(), "DejaVu Sans")
        << "the font of the test is not installed";
    juce::MidiKeyboardState state;
    ComputerKeyboard computerKeyboard (state);
    KeyboardPanel panel (state, computerKeyboard);
    panel.setBounds (0, 0, 1190, KeyboardPanel::height);

    juce::LookAndFeel_V4 usualLook;
    DejaVuButtonsLook dejaVuLook;
    for (auto* look : std::initializer_list<juce::LookAndFeel*> { &usualLook, &dejaVuLook })
    {
        SCOPED_TRACE (look == &usualLook ? "the usual font" : "DejaVu Sans");
        panel.setLookAndFeel (look);
        const auto image = renderComponent (panel);
        // A plus: a cross as high as it is wide, of a size a font gives it; both arms run through its middle.
        const auto plus = labelInk (panel.getOctaveUpButton(), image);
        EXPECT_GE (plus.getWidth(), 5) << plus.toString();
        EXPECT_GE (plus.getHeight(), 5) << plus.toString();
        EXPECT_LE (std::abs (plus.getWidth() - plus.getHeight()), 2) << plus.toString();
        // A minus: a bar, wider than it is high.
        const auto minus = labelInk (panel.getOctaveDownButton(), image);
        EXPECT_GE (minus.getWidth(), 4) << minus.toString();
        EXPECT_LE (minus.getHeight(), 3) << minus.toString();
        EXPECT_NEAR (minus.getCentreY(), plus.getCentreY(), 2) << minus.toString() << " beside " << plus.toString();
    }
    panel.setLookAndFeel (nullptr);
}

TEST (AppKeyboard, NotesReachTheProcessorThroughTheMidiCollector)
{
    // The app feeds its keyboard state into the collector of the framework's player, the same that a MIDI device's
    // messages go through; the processor then receives them with the next block.
    TempFolder temp;
    TesselAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (loadTable (processor, temp, 0, sineTable (2048, 1), 2048));
    juce::MidiMessageCollector collector;
    collector.reset (48000.0);
    juce::MidiKeyboardState state;
    state.addListener (&collector);
    ComputerKeyboard keyboard (state);
    std::set<int> down;
    keyboard.isKeyDown = [&down] (int code) { return down.count (code) > 0; };

    const auto renderBlock = [&processor, &collector]
    {
        juce::MidiBuffer midi;
        collector.removeNextBlockOfMessages (midi, 512);
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        processor.processBlock (block, midi);
        return block.getMagnitude (0, 512);
    };
    renderBlock(); // the load's voice stop
    EXPECT_EQ (renderBlock(), 0.0f);

    down.insert ('h');
    keyboard.keyPressed (juce::KeyPress ('h'), nullptr); // A4
    renderBlock();
    EXPECT_GT (renderBlock(), 0.01f);
    int sounding = 0;
    for (int v = 0; v < 16; ++v)
        sounding += processor.getVoiceEngine().getVoice (v).active && processor.getVoiceEngine().getVoice (v).note == 69 ? 1 : 0;
    EXPECT_EQ (sounding, 1);

    down.erase ('h');
    keyboard.keyStateChanged (false, nullptr);
    for (int i = 0; i < 400; ++i) // the release ends within a few seconds
        renderBlock();
    EXPECT_LT (renderBlock(), 1.0e-4f);
    state.removeListener (&collector);
}

TEST (AppKeyboard, TheContentFollowsTheEditorAndTheKeyboardsVisibility)
{
    // The app's processor comes from the plug-in's entry, which gives it its editor.
    const std::unique_ptr<juce::AudioProcessor> plugIn (createPluginFilter());
    auto& processor = dynamic_cast<TesselAudioProcessor&> (*plugIn);
    juce::MidiKeyboardState state;
    ComputerKeyboard keyboard (state);
    AppContent content (processor, state, keyboard, true);
    auto* editor = dynamic_cast<TesselAudioProcessorEditor*> (content.getEditor());
    ASSERT_NE (editor, nullptr);

    // The editor opens at the zoom the user keeps (100 % is 1190 x 680).
    const int width = editor->getWidth(), height = editor->getHeight();
    EXPECT_EQ (editor->getPosition(), juce::Point<int>());
    const int keyboardHeight = juce::roundToInt (KeyboardPanel::height * width / 1190.0f);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, width, height + keyboardHeight));
    EXPECT_EQ (content.getKeyboardPanel().getBoundsInParent(),
               juce::Rectangle<int> (0, height, width, juce::roundToInt (KeyboardPanel::height * width / 1190.0f)));
    content.setKeyboardVisible (false);
    EXPECT_FALSE (content.getKeyboardPanel().isVisible());
    EXPECT_EQ (content.getHeight(), height);
    content.setKeyboardVisible (true);
    EXPECT_EQ (content.getHeight(), height + keyboardHeight);

    // A zoom resizes the editor (here as 150 % would, without touching the user's zoom file); the content and its
    // keyboard follow.
    editor->setSize (1785, 1020);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1785, 1020 + 144));
    EXPECT_EQ (content.getKeyboardPanel().getBoundsInParent(), juce::Rectangle<int> (0, 1020, 1785, 144));
    EXPECT_EQ (content.getKeyboardPanel().getWidth(), 1190); // drawn at the designed size, scaled by 1.5
}
