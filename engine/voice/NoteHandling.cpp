/*
 * Turns MIDI messages into changes of the voices. A note-on picks a voice and starts it; a
 * note-off releases the voices playing that note or, while the pedal is down, marks them so that
 * lifting the pedal releases them. The pedal state, wheel position and last note's frequency
 * outlive a message, and later notes and pedal moves depend on them.
 */
#include "engine/voice/VoiceEngine.h"

namespace vorzel
{

void VoiceEngine::setPlayControls (bool sustainPedal, int bendRange) noexcept
{
    // This must run before sustainPedalOn is overwritten, because handleSustainPedal returns at
    // once when that is false.
    if (sustainPedalOn && ! sustainPedal)
        handleSustainPedal (false); // turned off while held: what it holds goes
    sustainPedalOn = sustainPedal;
    pitchBendRange = bendRange;
}

void VoiceEngine::setTuning (const TuningTable& table) noexcept
{
    tuning = table;
}

void VoiceEngine::handleMidiMessage (const juce::MidiMessage& message, const EngineParameters& params)
{
    // A note-on with velocity 0 fails this test and is taken as a note-off by isNoteOff (true)
    // below.
    if (message.isNoteOn())
        handleNoteOn (message.getNoteNumber(), message.getVelocity(), params);
    else if (message.isNoteOff (true))
        handleNoteOff (message.getNoteNumber());
    else if (message.isAllNotesOff() || message.isAllSoundOff())
        killAllVoices();
    else if (message.isSustainPedalOn() || message.isSustainPedalOff())
        handleSustainPedal (message.isSustainPedalOn());
    else if (message.isPitchWheel())
        handlePitchWheel (message.getPitchWheelValue());
}

void VoiceEngine::handleSustainPedal (bool down)
{
    if (! sustainPedalOn)
        return;

    // Only a move from down to up releases; a repeated pedal-up message changes nothing.
    if (pedalDown && ! down)
        releasePedalHeldVoices();
    pedalDown = down;
}

void VoiceEngine::handlePitchWheel (int position) noexcept
{
    // Followed even while bend is off, so a range chosen later bends from where the wheel is.
    if (position >= 0 && position <= 16383)
        pitchWheel = position;
}

void VoiceEngine::releasePedalHeldVoices()
{
    for (auto& v : voices)
    {
        if (v.active && v.heldByPedal && v.ampEnvA.stage != EnvelopeStage::Release)
            v.release();
        // Cleared on inactive voices too, since stop() leaves the mark set.
        v.heldByPedal = false;
    }
}

void VoiceEngine::handleNoteOn (int note, int velocityByte, const EngineParameters& params)
{
    // A data byte above 127 is no MIDI (the framework passes "90 FF 64" through as note 255): ignored.
    if (note < 0 || note > 127 || velocityByte < 0 || velocityByte > 127)
        return;
    if (! tuning.keySounds (note))
        return; // the tuning leaves this key silent

    const bool mono = params[Param::mono] > 0.5f;
    int voiceIndex = 0;
    double carried = 0.0;

    if (mono)
    {
        // Mono plays on voice 0 alone and carries its scan position even if it has fallen silent;
        // the other voices are cut without a release.
        carried = voices[0].scanPosition;
        for (size_t i = 1; i < voices.size(); ++i)
            voices[i].active = false;
    }
    else
    {
        voiceIndex = chooseVoice();
        for (const auto& v : voices)
        {
            if (v.active)
            {
                carried = v.scanPosition; // searched before the chosen voice is set up
                break;
            }
        }
    }

    startVoice (voiceIndex, note, velocityByte, mono, carried, params);
    // Set after startVoice, which reads the previous note's value as the start of the glide.
    lastNoteFrequency = tuning.frequency (note);
}

int VoiceEngine::chooseVoice() const
{
    for (int i = 0; i < numVoices; ++i)
        if (! voices[static_cast<size_t> (i)].active)
            return i;

    // With no free voice, the releasing one with the lowest first amplitude envelope is taken:
    // levels 0.5, 0.2 and 0.2 at indices 3, 5 and 9 give 5, as the strict comparison keeps the
    // first of equals.
    int best = -1;
    float bestLevel = 2.0f;
    for (int i = 0; i < numVoices; ++i)
    {
        const auto& env = voices[static_cast<size_t> (i)].ampEnvA;
        if (env.stage == EnvelopeStage::Release && env.level < bestLevel)
        {
            bestLevel = env.level;
            best = i;
        }
    }

    // When all voices sound and none is releasing, voice 0 is taken over.
    return best >= 0 ? best : 0;
}

void VoiceEngine::startVoice (int voiceIndex, int note, int velocityByte, bool mono, double carriedPosition,
                              const EngineParameters& params)
{
    // The first note has no earlier frequency to glide from; the 0.0 passed below then makes
    // start() begin at the target.
    const bool glides = mono && lastNoteFrequency > 0.0 && params[Param::glide] > 0.001f;
    voices[static_cast<size_t> (voiceIndex)].start (
        note, tuning.frequency (note), velocityByte,
        params[Param::evoPhaseCarry] > 0.5f ? static_cast<double> (static_cast<float> (carriedPosition)) : 0.0,
        params[Param::velToFrame] > 0.5f, glides ? lastNoteFrequency : 0.0);
}

void VoiceEngine::handleNoteOff (int note)
{
    if (note < 0 || note > 127)
        return;

    // No early exit: a key struck again while the pedal holds it can sound on several voices.
    for (auto& v : voices)
    {
        if (v.active && v.note == note && v.ampEnvA.stage != EnvelopeStage::Release)
        {
            if (pedalDown)
                v.heldByPedal = true; // sounds on until the pedal goes up
            else
                v.release();
        }
    }
}

void VoiceEngine::killAllVoices()
{
    for (auto& v : voices)
        v.stop();
}

void VoiceEngine::resetVoices()
{
    for (auto& v : voices)
        v.reset();
}

} // namespace vorzel
