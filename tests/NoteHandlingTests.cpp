/*
 * Checks how MIDI messages become voices: which voice a note takes, which one is stolen, what
 * releases or cuts it, and what a new note starts with. Most tests send messages straight to the
 * processor, where they act at once without a block being rendered, and then read the voice state.
 * Tests that need envelopes or scans to move load a table first and render between messages. The
 * last group feeds malformed bytes through whole blocks and checks that no voice starts. Voices
 * fill from index 0 upward, and the expected indices rely on that.
 */
#include "TestHelpers.h"
#include "engine/voice/MidiInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
// GoogleTest builds a new fixture for each test, so every test begins with a fresh processor whose
// voices are all free.
struct NoteFixture : ::testing::Test
{
    TesselAudioProcessor p;

    void SetUp() override { p.prepareToPlay (44100.0, 64); }

    void send (const juce::MidiMessage& m) { p.handleMidiMessage (m); }
    void on (int note, int velocity = 100) { send (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity))); }
    void off (int note) { send (juce::MidiMessage::noteOff (1, note)); }
    const Voice& voice (int i) const { return p.getVoiceEngine().getVoice (i); }

    /** Loads a small table so blocks render and envelopes move. */
    void loadTable()
    {
        // The full name is needed because this method hides the free function. A failed
        // ASSERT_TRUE leaves only this helper, not the test that called it.
        ASSERT_TRUE (vorzel::test::loadTable (p, tmp, 0, sineTable (64, 2), 64));
        render (p, 1); // honours the load's voice stop
    }

    TempFolder tmp;
};
} // namespace

TEST_F (NoteFixture, SeventeenthNoteStealsVoiceZero)
{
    for (int i = 0; i < 16; ++i)
        on (40 + i);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (voice (i).note, 40 + i);

    // No voice has been released, so there is no quiet one to prefer and the choice falls on voice
    // 0.
    on (90);
    EXPECT_EQ (voice (0).note, 90);
    EXPECT_EQ (voice (0).ampEnvA.stage, EnvelopeStage::Attack);
    EXPECT_EQ (voice (0).ampEnvA.level, 0.0f);
}

TEST_F (NoteFixture, StealingPrefersQuietestReleasedVoiceLowestIndexOnTies)
{
    loadTable();
    for (int i = 0; i < 16; ++i)
        on (40 + i);
    render (p, 2000); // attack done: every voice at the same decaying level
    // Note 40 + i sits in voice i, so these are voices 3 and 9. No block is rendered before the
    // next note-on, which keeps their levels equal.
    off (43);
    off (49);
    on (90);
    EXPECT_EQ (voice (3).note, 90) << "equal levels: the lower index wins";

    // Voice 9 released earlier than voice 12: it is quieter and is taken.
    off (52);
    render (p, 500);
    on (91);
    EXPECT_EQ (voice (9).note, 91);
}

TEST_F (NoteFixture, VoiceWithOnlyOscillatorBSoundingIsNotACandidate)
{
    loadTable();
    // With 0.001 s oscillator A's envelope ends within one sample, while 8 s keeps B's running.
    setParam (p, "release", 0.001f);
    setParam (p, "release2", 8.0f);
    for (int i = 0; i < 16; ++i)
        on (40 + i);
    render (p, 200);
    off (45);
    render (p, 4); // A is idle at once, B keeps releasing
    ASSERT_TRUE (voice (5).active);
    ASSERT_EQ (voice (5).ampEnvA.stage, EnvelopeStage::Idle);
    // Voice 5 is still active but its A envelope is Idle, not in Release, so it is passed over. No
    // other voice is released, and voice 0 is taken as in the case without candidates.
    on (90);
    EXPECT_EQ (voice (0).note, 90);
    EXPECT_EQ (voice (5).note, 45);
}

TEST_F (NoteFixture, NoteOffForms)
{
    on (60);
    // Repeating a held note takes a second voice instead of restarting the first.
    on (60);
    EXPECT_TRUE (voice (0).active && voice (1).active);
    off (60); // one note-off releases every voice holding the note
    EXPECT_EQ (voice (0).ampEnvA.stage, EnvelopeStage::Release);
    EXPECT_EQ (voice (1).ampEnvA.stage, EnvelopeStage::Release);
    EXPECT_EQ (voice (1).ampEnvB.stage, EnvelopeStage::Release);
    EXPECT_EQ (voice (1).filterEnv.stage, EnvelopeStage::Release);

    // A releasing voice is still occupied, so the new note goes to voice 2 and not back to 0 or 1.
    on (62);
    EXPECT_EQ (voice (2).note, 62);
    send (juce::MidiMessage (0x90, 62, 0)); // note-on with velocity 0
    EXPECT_EQ (voice (2).ampEnvA.stage, EnvelopeStage::Release);
}

TEST_F (NoteFixture, AllNotesOffAndAllSoundOffCutEverything)
{
    // The kill messages come on channels 5 and 16 while the notes came on 1: the channel makes no
    // difference. The second round also shows that cut voices can be used again.
    for (const auto& kill : { juce::MidiMessage::allNotesOff (5), juce::MidiMessage::allSoundOff (16) })
    {
        on (60);
        on (64);
        send (juce::MidiMessage::pitchWheel (1, 100));          // ignored
        send (juce::MidiMessage::controllerEvent (1, 64, 127)); // sustain pedal: ignored
        EXPECT_TRUE (voice (1).active);
        send (kill);
        // The cut is immediate: the envelopes are Idle without a release and without a block being
        // rendered.
        for (int i = 0; i < numVoices; ++i)
        {
            EXPECT_FALSE (voice (i).active);
            EXPECT_EQ (voice (i).ampEnvA.stage, EnvelopeStage::Idle);
        }
    }
}

TEST_F (NoteFixture, NoteOnAndOffInOneBlockEndsAtOnce)
{
    loadTable();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
    // Only 22 of the 32 samples follow this offset, yet the voice must already be inactive when
    // the block returns.
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
    juce::AudioBuffer<float> buffer (2, 32);
    p.processBlock (buffer, midi);
    EXPECT_FALSE (voice (0).active);
}

TEST_F (NoteFixture, StartVoiceFields)
{
    // At full depth the velocity offset equals the velocity itself, 64 / 127 or about 0.504.
    setParam (p, "velToFrame", 1.0f);
    on (60, 64);
    const auto& v = voice (0);
    EXPECT_EQ (v.velocity, 64.0f / 127.0f);
    EXPECT_EQ (v.velocityOffset, 64.0f / 127.0f);
    EXPECT_EQ (v.pitchEnvLevel, 1.0f);
    EXPECT_FALSE (v.pitchEnvDone);
    EXPECT_EQ (v.scanDirection, 1);
    // Note 60 is nine semitones below 440 Hz, about 261.63 Hz. Start equal to target and progress
    // 1 mean that there is no glide.
    EXPECT_DOUBLE_EQ (v.targetHz, 440.0 * std::pow (2.0, -9.0 / 12.0));
    EXPECT_EQ (v.glideStartHz, v.targetHz);
    EXPECT_EQ (v.glideProgress, 1.0f);

    on (127, 127);
    EXPECT_EQ (voice (1).velocityOffset, 1.0f);
}

TEST_F (NoteFixture, LfoStartPhasesFollowTheNote)
{
    struct Case
    {
        int note;
        double evo, pos;
    };
    // The values fit (note % 16) / 16 for evo and (7 * note % 16) / 16 for pos. For note 69 that
    // is 5 / 16, and 483 % 16 = 3 gives 3 / 16. Sixteenths are exact in binary, so the phases can
    // be compared for equality.
    const Case cases[] = {
        { 60, 0.75, 0.25 }, { 69, 5.0 / 16.0, 3.0 / 16.0 }, { 0, 0.0, 0.0 }, { 127, 15.0 / 16.0, 9.0 / 16.0 }
    };
    int index = 0;
    for (const auto& c : cases)
    {
        on (c.note);
        EXPECT_EQ (p.getVoiceEngine().getVoice (index).evoLfoPhase, c.evo) << c.note;
        EXPECT_EQ (p.getVoiceEngine().getVoice (index).posLfoPhase, c.pos) << c.note;
        ++index;
    }
    // Preparing again resets the start phases; these two were 0.75 and 3 / 16 before.
    p.prepareToPlay (44100.0, 64);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).evoLfoPhase, 0.0);
    EXPECT_EQ (p.getVoiceEngine().getVoice (1).posLfoPhase, 0.0);
}

TEST_F (NoteFixture, MonoUsesVoiceZeroCutsOthersAndGlidesFromLastNote)
{
    on (50); // polyphonic notes set the glide source too
    on (52);
    setParam (p, "mono", 1.0f);
    setParam (p, "glide", 0.5f);
    on (57);
    EXPECT_EQ (voice (0).note, 57);
    EXPECT_FALSE (voice (1).active);
    // The glide starts from note 52, the last one played, at about 164.8 Hz, and not from note 50,
    // which voice 0 itself held.
    EXPECT_DOUBLE_EQ (voice (0).glideStartHz, 440.0 * std::pow (2.0, (52 - 69) / 12.0));
    EXPECT_EQ (voice (0).glideProgress, 0.0f);

    off (52); // an older key does nothing
    EXPECT_EQ (voice (0).ampEnvA.stage, EnvelopeStage::Attack);
    off (57);
    EXPECT_EQ (voice (0).ampEnvA.stage, EnvelopeStage::Release);

    // With a glide time of 0 the note starts on its target, even though an earlier note is known.
    setParam (p, "glide", 0.0f);
    on (60);
    EXPECT_EQ (voice (0).glideProgress, 1.0f);
    EXPECT_EQ (voice (0).glideStartHz, voice (0).targetHz);
}

TEST (NoteHandling, FirstMonoNoteDoesNotGlide)
{
    // A new processor has no earlier note to glide from, so the voice starts with its glide
    // complete.
    TesselAudioProcessor p;
    setParam (p, "mono", 1.0f);
    setParam (p, "glide", 1.0f);
    noteOnNow (p, 60, 100);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).glideProgress, 1.0f);
}

TEST_F (NoteFixture, EvoPhaseCarryStartsWhereTheLowestSoundingVoiceIs)
{
    loadTable();
    setParam (p, "evoPhaseCarry", 1.0f);
    setParam (p, "evoTime", 1.0f);
    on (60);
    EXPECT_EQ (voice (0).scanPosition, 0.0); // nothing sounding: starts at 0
    // 441 samples of a 1 s traverse move the scan to about 0.01.
    render (p, 441);
    const double carried = voice (0).scanPosition;
    ASSERT_GT (carried, 0.0);
    on (64);
    // The position is handed over as a float, so the expected value goes through the same
    // narrowing; the double itself need not match.
    EXPECT_EQ (voice (1).scanPosition, static_cast<double> (static_cast<float> (carried)));

    setParam (p, "evoPhaseCarry", 0.0f);
    // Two voices are sounding here, so starting at 0 shows that the setting decides and not a lack
    // of voices.
    on (67);
    EXPECT_EQ (voice (2).scanPosition, 0.0);
}

TEST_F (NoteFixture, DataBytesAbove127AreIgnored)
{
    loadTable();
    juce::MidiBuffer midi;
    const juce::uint8 badNote[] = { 0x90, 0xFF, 0x64 };     // the framework passes this through as note 255
    const juce::uint8 badVelocity[] = { 0x91, 0x40, 0xC8 }; // velocity 200
    // A note-off for note 128, one above the valid range.
    const juce::uint8 badOff[] = { 0x80, 0x80, 0x00 };
    midi.addEvent (badNote, 3, 0);
    midi.addEvent (badVelocity, 3, 0);
    midi.addEvent (badOff, 3, 0);
    juce::AudioBuffer<float> block (2, 64);
    p.processBlock (block, midi);
    for (int i = 0; i < numVoices; ++i)
        EXPECT_FALSE (voice (i).active) << i;

    on (127, 127); // the edges of the range still play
    // Velocity 1 is the lowest that starts a note, as 0 means note-off.
    on (0, 1);
    EXPECT_EQ (voice (0).note, 127);
    EXPECT_EQ (voice (1).note, 0);
}

TEST (NoteHandling, OnlyWholeShortMessagesReachTheVoices)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        bool passes;
    };
    // The length must match what the status byte calls for: three bytes for notes, controllers and
    // the pitch wheel, two for 0xc0 and 0xd0, one for 0xf8. One byte too many fails like one too
    // few. The lone data byte 0x3c passes, so a true result does not prove that there is a status
    // byte. For the empty case data() may be null, so the length has to be tested before any byte
    // is read.
    const Case cases[] = {
        { { 0x90, 60, 100 }, true },
        { { 0x90, 60 }, false },
        { { 0x90 }, false },
        { { 0x80, 60 }, false },
        { { 0xb0, 64 }, false },
        { { 0xe0, 0, 64 }, true },
        { { 0xc0, 5 }, true },
        { { 0xd0 }, false },
        { { 0xf8 }, true },
        { { 0x3c }, true },
        { { 0xf0, 1, 2, 0xf7 }, false },
        { {}, false },
        { { 0x9f, 127, 1, 0 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isWholeShortMessage (c.bytes.data(), static_cast<int> (c.bytes.size())), c.passes)
            << juce::String::toHexString (c.bytes.data(), static_cast<int> (c.bytes.size()));

    // A note-on without its velocity, in a block: no voice starts, whatever follows it in memory.
    TesselAudioProcessor p;
    p.prepareToPlay (44100.0, 64);
    juce::MidiBuffer midi;
    const std::uint8_t cut[] = { 0x90, 60 };
    midi.addEvent (cut, 2, 0);
    juce::AudioBuffer<float> buffer (2, 64);
    p.processBlock (buffer, midi);
    // A null pointer here means that no voice is active.
    EXPECT_EQ (p.getVoiceEngine().firstActiveVoice(), nullptr);
}
