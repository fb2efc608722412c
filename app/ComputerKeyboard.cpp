/*
 * Turns key events into note-ons and note-offs on a shared keyboard state. keyPressed records
 * which note each held key started; keyStateChanged finds the releases by asking isKeyDown about
 * each recorded key, since the event does not say which key changed. The recorded note is the one
 * ended, not one worked out anew, so an octave shift while a key is held leaves no note hanging.
 */
#include "app/ComputerKeyboard.h"

#include <cstring>

namespace vorzel
{

ComputerKeyboard::ComputerKeyboard (juce::MidiKeyboardState& stateToPlay, int midiChannel) :
    state (stateToPlay), channel (midiChannel)
{
}

ComputerKeyboard::~ComputerKeyboard()
{
    releaseAll();
}

int ComputerKeyboard::normalisedKeyCode (const juce::KeyPress& key) noexcept
{
    return static_cast<int> (juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (key.getKeyCode())));
}

int ComputerKeyboard::noteForKey (int keyCode) const noexcept
{
    // Zero has to be turned away here because strchr would match it to the end of the string and
    // give a note one past the last key.
    if (keyCode <= 0 || keyCode > 127)
        return -1;
    const auto* found = std::strchr (
        noteKeys, static_cast<int> (juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (keyCode))));
    if (found == nullptr)
        return -1;
    // The position in noteKeys is the distance in semitones from C: at octave 4, 'w' has index 1
    // and gives 12 * 5 + 1 = 61.
    return 12 * (octave + 1) + static_cast<int> (found - noteKeys);
}

juce::Range<int> ComputerKeyboard::playableNotes() const noexcept
{
    const int lowest = 12 * (octave + 1);
    // The end is the highest note itself, not one past it: 17 keys at octave 4 give 60 to 76.
    return { lowest, lowest + static_cast<int> (std::strlen (noteKeys)) - 1 };
}

void ComputerKeyboard::setOctave (int newOctave)
{
    octave = juce::jlimit (lowestOctave, highestOctave, newOctave);
    if (onSettingsChange)
        onSettingsChange();
}

void ComputerKeyboard::setVelocity (int newVelocity)
{
    velocity = juce::jlimit (1, 127, newVelocity);
    if (onSettingsChange)
        onSettingsChange();
}

bool ComputerKeyboard::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    if (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return false; // shortcuts such as Ctrl+Z belong to the editor

    const int code = normalisedKeyCode (key);
    switch (code)
    {
        case 'z':
            setOctave (octave - 1);
            return true;
        case 'x':
            setOctave (octave + 1);
            return true;
        case 'c':
            // 100 -> 80 -> 60 -> 40 -> 20 -> 1, and back up in the same steps to 127
            setVelocity (velocity <= velocityStep ? 1 : velocity - velocityStep);
            return true;
        case 'v':
            // From 1 the step goes to 20, not 21, so the climb runs 20, 40 and so on to 120;
            // setVelocity then limits 140 to 127.
            setVelocity (velocity == 1 ? velocityStep : velocity + velocityStep);
            return true;
        default:
            break;
    }

    const int note = noteForKey (code);
    if (note < 0)
        return false;
    if (heldKeys.count (code) == 0) // a held key's repeats start nothing new
    {
        heldKeys[code] = note;
        state.noteOn (channel, note, static_cast<float> (velocity) / 127.0f);
    }
    return true;
}

bool ComputerKeyboard::keyStateChanged (bool, juce::Component*)
{
    bool released = false;
    for (auto it = heldKeys.begin(); it != heldKeys.end();)
    {
        if (isKeyDown (it->first))
        {
            ++it;
            continue;
        }
        state.noteOff (channel, it->second, 0.0f);
        // erase returns the entry after the removed one, so the loop moves on without a separate
        // increment.
        it = heldKeys.erase (it);
        released = true;
    }
    return released;
}

void ComputerKeyboard::releaseAll()
{
    for (const auto& [code, note] : heldKeys)
        state.noteOff (channel, note, 0.0f);
    heldKeys.clear();
}

} // namespace vorzel
