/*
 * Lays out and draws the piano keys, with the octave and velocity controls to their left. The
 * ComputerKeyboard holds both values: the controls write to it, and refresh copies them back into
 * the widgets. The control handlers do not call refresh themselves, so the owner has to, for
 * instance from onSettingsChange.
 */
#include "app/KeyboardPanel.h"

#include "editor/Palette.h"

namespace vorzel
{

namespace
{
using palette::blue;
using palette::pink;
const juce::Colour background { 0xFF0A0A24 };
// Five octaves of seven white keys and the last C make 5 * 7 + 1 = 36. This has to change together
// with lowestKey and highestKey, or the keys no longer fill the width exactly.
constexpr int whiteKeysShown = 36; // C2 up to C7

void styleCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, pink);
    label.setFont (juce::Font (11.0f));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

KeyboardPanel::KeyboardPanel (juce::MidiKeyboardState& state, ComputerKeyboard& computerKeyboardToShow) :
    computerKeyboard (computerKeyboardToShow), keys (state, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setTitle ("On-screen keyboard");
    // Makes the panel a group of its own for moving the focus between controls.
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    keys.setAvailableRange (lowestKey, highestKey);
    keys.setOctaveForMiddleC (4); // note 60 is C4, as the octave read-out says
    keys.clearKeyMappings();      // the window plays the computer keyboard, wherever the focus is
    // A click on the piano leaves the keyboard focus where it was.
    keys.setWantsKeyboardFocus (false);
    // The whole range fits the width, so there is nothing to scroll to.
    keys.setScrollButtonsVisible (false);
    keys.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, pink.withAlpha (0.75f));
    keys.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, blue.withAlpha (0.35f));
    keys.setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colour (0x44000000));
    keys.setTitle ("Piano keys");
    addAndMakeVisible (keys);

    styleCaption (octaveCaption, "OCTAVE");
    styleCaption (velocityCaption, "VELOCITY");
    addAndMakeVisible (octaveCaption);
    addAndMakeVisible (velocityCaption);

    octaveLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFB0D0FF));
    octaveLabel.setJustificationType (juce::Justification::centred);
    octaveLabel.setTitle ("Octave of the computer keyboard");
    addAndMakeVisible (octaveLabel);

    octaveDown.setTitle ("Octave down (Z)");
    octaveUp.setTitle ("Octave up (X)");
    // No range check is needed here, since setOctave limits the value.
    octaveDown.onClick = [this] { computerKeyboard.setOctave (computerKeyboard.getOctave() - 1); };
    octaveUp.onClick = [this] { computerKeyboard.setOctave (computerKeyboard.getOctave() + 1); };
    for (auto* button : { &octaveDown, &octaveUp })
    {
        button->setWantsKeyboardFocus (false); // a click leaves the keys playing
        addAndMakeVisible (*button);
    }

    velocitySlider.setSliderStyle (juce::Slider::LinearBar);
    // The range has to be set before refresh sets the value: a slider starts with a range of 0 to
    // 10 and would cut a velocity of 100 down to 10.
    velocitySlider.setRange (1.0, 127.0, 1.0);
    velocitySlider.setTextBoxIsEditable (false);
    velocitySlider.setWantsKeyboardFocus (false);
    velocitySlider.setTitle ("Velocity (C and V)");
    velocitySlider.setColour (juce::Slider::trackColourId, pink.withAlpha (0.6f));
    velocitySlider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    velocitySlider.onValueChange = [this] { computerKeyboard.setVelocity (juce::roundToInt (velocitySlider.getValue())); };
    addAndMakeVisible (velocitySlider);

    // Comes last, so the widgets set up above start with the present octave and velocity.
    refresh();
}

KeyboardPanel::~KeyboardPanel() = default;

void KeyboardPanel::refresh()
{
    const int velocity = computerKeyboard.getVelocity();
    // No notification is sent; otherwise a refresh made in answer to the slider would call its
    // handler again.
    velocitySlider.setValue (velocity, juce::dontSendNotification);
    // The false keeps the place where a key is clicked from changing its velocity.
    keys.setVelocity (static_cast<float> (velocity) / 127.0f, false); // mouse clicks play at the same velocity
    // The read-out names the note of the A key, the lowest playable one: octave 4 starts at note
    // 60 and shows "C4".
    octaveLabel.setText (juce::MidiMessage::getMidiNoteName (computerKeyboard.playableNotes().getStart(), true, true, 4),
                         juce::dontSendNotification);
    octaveDown.setEnabled (computerKeyboard.getOctave() > ComputerKeyboard::lowestOctave);
    octaveUp.setEnabled (computerKeyboard.getOctave() < ComputerKeyboard::highestOctave);
    // The bar drawn in paint depends on the octave, so it has to be redrawn as well.
    repaint();
}

juce::Point<int> KeyboardPanel::keyCentre (int note) const
{
    // A white key's lower part, clear of the black keys; a black key's middle.
    const auto key = keys.getRectangleForKey (note);
    const bool black = juce::MidiMessage::isMidiNoteBlack (note);
    // With keys 84 high, the point on a white key lies 12.6 above its bottom edge, at 71.4.
    const auto centre =
        juce::Point<float> (key.getCentreX(), black ? key.getCentreY() : key.getBottom() - key.getHeight() * 0.15f);
    // Key rectangles are relative to the piano component, so its position is added to get panel
    // coordinates.
    return keys.getPosition() + centre.roundToInt();
}

void KeyboardPanel::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setGradientFill (juce::ColourGradient (pink, 0.0f, 0.0f, blue, static_cast<float> (getWidth()), 0.0f, false));
    g.fillRect (0, 0, getWidth(), 2);

    // The reach of the computer keyboard, as a bar above the keys it plays.
    const auto reach = computerKeyboard.playableNotes();
    // The reach is cut to the keys shown. Octave 1 reaches notes 24 to 40 and marks 36 to 40;
    // octave 0 ends at 28, so from exceeds to and no bar is drawn.
    const int from = juce::jmax (reach.getStart(), lowestKey);
    const int to = juce::jmin (reach.getEnd(), highestKey);
    if (from <= to)
    {
        const float x0 = static_cast<float> (keys.getX()) + keys.getRectangleForKey (from).getX();
        const float x1 = static_cast<float> (keys.getX()) + keys.getRectangleForKey (to).getRight();
        g.setColour (pink.withAlpha (0.8f));
        g.fillRoundedRectangle (x0, 3.0f, x1 - x0, 4.0f, 2.0f);
    }
}

void KeyboardPanel::resized()
{
    auto area = getLocalBounds().reduced (8, 0);
    // The left margin already took 8, so removing controlsWidth - 8 makes the keys start at x =
    // 150, which is controlsWidth.
    auto controls = area.removeFromLeft (controlsWidth - 8).withTrimmedTop (keyTop + 2).withTrimmedBottom (6);
    area.removeFromTop (keyTop);
    area.removeFromBottom (4);

    octaveCaption.setBounds (controls.removeFromTop (16));
    auto octaveRow = controls.removeFromTop (26);
    octaveDown.setBounds (octaveRow.removeFromLeft (32));
    // The slider is trimmed by the same 14, so both end at x = 136 and leave a gap before the
    // keys.
    octaveUp.setBounds (octaveRow.removeFromRight (32).withTrimmedRight (14));
    octaveLabel.setBounds (octaveRow);
    controls.removeFromTop (4);
    velocityCaption.setBounds (controls.removeFromTop (16));
    velocitySlider.setBounds (controls.removeFromTop (22).withTrimmedRight (14));

    keys.setBounds (area);
    // The key width follows from the area's width, so all 36 white keys fit it whatever that width
    // is.
    keys.setKeyWidth (static_cast<float> (area.getWidth()) / whiteKeysShown);
    keys.setLowestVisibleKey (lowestKey);
}

} // namespace vorzel
