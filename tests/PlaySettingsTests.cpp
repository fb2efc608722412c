/*
 * Checks the play settings (sustain pedal, pitch bend range, tuning, band limiting) from the bend
 * arithmetic up to saved documents. Most tests use a fixture with a freshly made sine-table
 * processor, send it MIDI, and then read either the engine's voices or the rendered samples. Where
 * two renders are compared bit for bit, each one gets its own identically made processor, because
 * voices and modulation carry over from one render to the next. The last tests send the settings
 * through host state and preset files, including documents that must be refused without changing
 * anything.
 */
#include "TestHelpers.h"

#include "engine/state/PlaySettingsElement.h"
#include "engine/state/SafeXml.h"
#include "engine/tuning/TuningText.h"
#include "engine/voice/Modulation.h"
#include "engine/voice/PitchBend.h"
#include "tools/measure/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
// Scala scale text: a description, the number of pitches, then one pitch per line. A number with a
// decimal point is in cents, so step k is 1200k/19: the first is about 63.158 and the last is the
// octave, 1200. Fifteen decimals keep rounding far below the 1e-9 cents the tuning test allows.
const juce::String nineteenSteps = []
{
    juce::String text = "19 equal steps\n19\n";
    for (int k = 1; k <= 19; ++k)
        text << juce::String (1200.0 * k / 19.0, 15) << "\n";
    return text;
}();

// Eleven pitches in cents and the octave as a ratio, so both ways of writing a pitch are parsed.
const juce::String twelveSteps =
    "12 equal steps\n12\n100.0\n200.0\n300.0\n400.0\n500.0\n600.0\n700.0\n800.0\n900.0\n1000.0\n1100.0\n2/1\n";

// Without a map text the map's name is left empty too, so the tuning is built from the scale
// alone.
Tuning tuningOf (const juce::String& scale, const juce::String& map = {})
{
    auto tuning = Tuning::fromTexts ("scale", scale, map.isEmpty() ? juce::String() : "map", map);
    EXPECT_TRUE (tuning.ok()) << tuning.error;
    return *tuning.value;
}

// Every field differs from its default, so one that is lost in saving or loading shows up in a
// comparison. The map text reads: no key list (keys follow the scale in order), keys 0 to 127,
// scale start at key 62, key 69 tuned to 432.5 Hz, and the scale repeating at degree 19.
PlaySettings allOn()
{
    PlaySettings s;
    s.sustainPedal = true;
    s.pitchBendRange = 7;
    s.tuning = tuningOf (nineteenSteps, "0\n0\n127\n62\n69\n432.5\n19\n");
    s.bandLimited = true;
    return s;
}

juce::MidiMessage pedal (int value)
{
    return juce::MidiMessage::controllerEvent (1, 64, value);
}

// Compares bits rather than values, so even 0.0 against -0.0 counts as a difference. The lengths
// are checked first, because memcmp would otherwise read past the shorter buffer. Both buffers
// need at least two channels.
bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < 2; ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples()))
            != 0)
            return false;
    return true;
}

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

/** A processor with a one-frame sine table in slot A (note 69 plays 440 Hz), half-second releases and a little
    pitch LFO and detune, so the other pitch offsets are at work too. Made the same way each time. */
std::unique_ptr<TesselAudioProcessor> makeProcessor (const TempFolder& tmp)
{
    auto p = std::make_unique<TesselAudioProcessor>();
    p->prepareToPlay (44100.0, 512);
    if (! loadTable (*p, tmp, 0, sineTable (2048, 1), 2048))
        return nullptr;
    setParam (*p, "release", 0.5f);
    setParam (*p, "release2", 0.5f);
    setParam (*p, "pitchLFO", 0.05f);
    setParam (*p, "pitchLFORate", 3.0f);
    setParam (*p, "detune", 13.0f);
    render (*p, 1); // the load's voice stop is honoured
    return p;
}

// The members depend on their order: the processor loads its table from a file in `tmp`, and `p`
// refers to that processor. A failed SetUp keeps the test body from running.
struct PlayFixture : ::testing::Test
{
    TempFolder tmp;
    std::unique_ptr<TesselAudioProcessor> processor = makeProcessor (tmp);
    TesselAudioProcessor& p = *processor;

    void SetUp() override { ASSERT_NE (processor, nullptr); }

    // Gives the engine's live voice, not a copy, so each call sees the state after the latest
    // message or render. The tests count on new notes taking voices 0, 1, 2 in turn.
    const Voice& voice (int i) const { return p.getVoiceEngine().getVoice (i); }
};

/** The same phrase of notes, pitch bends and pedal moves, block by block; `withControls` false leaves out the
    bends and pedal moves. */
juce::AudioBuffer<float> playPhrase (TesselAudioProcessor& p, bool withControls)
{
    // The pedal is down from block 10 to block 40 and both note-offs (blocks 20 and 30) fall
    // inside that span, so a pedal that works must prolong both notes. The wheel goes fully up
    // while the first note sounds and fully down at block 25.
    return render (p, 44100, 512,
                   [withControls] (int block, juce::MidiBuffer& m)
                   {
                       if (block == 1)
                           m.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 3);
                       if (block == 4)
                           m.addEvent (juce::MidiMessage::noteOn (2, 67, static_cast<juce::uint8> (90)), 0);
                       if (block == 20)
                           m.addEvent (juce::MidiMessage::noteOff (1, 60), 7);
                       if (block == 30)
                           m.addEvent (juce::MidiMessage::noteOff (2, 67), 0);
                       // The notes above are added in either case; only what follows this return
                       // differs between the two versions of the phrase.
                       if (! withControls)
                           return;
                       if (block == 2)
                           m.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
                       if (block == 10)
                           m.addEvent (pedal (127), 0);
                       if (block == 25)
                           m.addEvent (juce::MidiMessage::pitchWheel (1, 0), 9);
                       if (block == 40)
                           m.addEvent (pedal (0), 0);
                   });
}
} // namespace

TEST (PitchBend, AFullBendIsTheRangeEitherWay)
{
    struct Case
    {
        int wheel, range;
        double semitones;
    };
    // The wheel rests at 8192, which leaves 8191 steps above and 8192 below, and each side is
    // divided by its own count so both ends reach the full range. So 12288 with range 12 gives 12
    // * 4096 / 8191, a little over 6, while 4096 gives exactly -6. Positions outside 0..16383
    // count as the nearest end: 20000 acts as 16383 and -5 as 0.
    const Case cases[] = {
        { 16383, 2, 2.0 },
        { 0, 2, -2.0 },
        { 8192, 2, 0.0 },
        { 16383, 24, 24.0 },
        { 0, 24, -24.0 },
        { 16383, 0, 0.0 },
        { 0, 0, 0.0 },
        { 12288, 12, 12.0 * 4096.0 / 8191.0 },
        { 4096, 12, -6.0 },
        { 8193, 1, 1.0 / 8191.0 },
        { 8191, 1, -1.0 / 8192.0 },
        { 20000, 2, 2.0 },
        { -5, 2, -2.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (pitchBendSemitones (c.wheel, c.range), c.semitones) << c.wheel << " " << c.range;
        // No bend must give exactly 1.0, since the tests below expect samples identical to those
        // of a processor without bends.
        EXPECT_EQ (pitchBendMultiplier (c.wheel, c.range), c.semitones == 0.0 ? 1.0 : std::pow (2.0, c.semitones / 12.0));
    }
    EXPECT_TRUE (sameBits (pitchBendMultiplier (16383, 2), std::pow (2.0, 2.0 / 12.0))) << "+8191 with range 2: two semitones";
}

TEST_F (PlayFixture, AFullBendMovesAHeldNoteByTheRange)
{
    // The fixture's LFO and detune would move the measured pitch, so both are turned off.
    setParam (p, "pitchLFO", 0.0f);
    setParam (p, "detune", 0.0f);
    p.setPitchBendRange (2);
    // Measures only the second half of an 8192-sample render, which leaves out the attack and the
    // moment the pitch changes. The 4096 samples left hold about 24 cycles of middle C.
    const auto pitchOf = [] (const juce::AudioBuffer<float>& b)
    { return zeroCrossingFrequency (b.getReadPointer (0) + 4096, 4096, 44100.0); };

    noteOnNow (p, 60);
    const double c4 = pitchOf (render (p, 8192));
    EXPECT_NEAR (c4, 261.6256, 0.3);

    p.handleMidiMessage (juce::MidiMessage::pitchWheel (1, 16383));
    // 1200 * log2 of a frequency ratio is the interval in cents, so two semitones up should read
    // 200.
    EXPECT_NEAR (1200.0 * std::log2 (pitchOf (render (p, 8192)) / c4), 200.0, 2.0) << "a whole tone up";
    p.handleMidiMessage (juce::MidiMessage::pitchWheel (1, 0));
    EXPECT_NEAR (1200.0 * std::log2 (pitchOf (render (p, 8192)) / c4), -200.0, 2.0) << "a whole tone down";
    p.handleMidiMessage (juce::MidiMessage::pitchWheel (1, 8192));
    EXPECT_NEAR (1200.0 * std::log2 (pitchOf (render (p, 8192)) / c4), 0.0, 2.0) << "back at rest";

    // The voice's frequency itself: exactly the note's times the bend factor.
    p.handleMidiMessage (juce::MidiMessage::pitchWheel (1, 16383));
    EXPECT_EQ (p.getVoiceEngine().getPitchWheelPosition(), 16383);
    // Works on a copy, so whatever the calculation does to the voice leaves the engine's own voice
    // alone.
    Voice v = voice (0);
    // Only the last value, the bend factor, departs from neutral, so the result must be the note's
    // frequency times 2^(2/12): about 261.63 Hz becomes 293.66 Hz.
    const PitchSettings pitch { 1.0, 1.0, 0.0f, 0.0f, pitchBendMultiplier (16383, 2) };
    EXPECT_TRUE (sameBits (voiceFrequency (v, 1.0, pitch, 1.0f / 44100.0f), noteFrequency (60) * std::pow (2.0, 2.0 / 12.0)));
}

TEST_F (PlayFixture, WithBendAndPedalOffTheirMessagesChangeNoSample)
{
    const auto withControls = playPhrase (p, true);
    // A second processor is needed because `p` has already played the phrase and its voices and
    // LFO have moved on.
    const auto other = makeProcessor (tmp);
    const auto without = playPhrase (*other, false);
    EXPECT_TRUE (sameAudio (withControls, without));

    // A bend range with the wheel at rest bends nothing either: exactly the same samples.
    const auto third = makeProcessor (tmp);
    third->setPitchBendRange (12);
    EXPECT_TRUE (sameAudio (playPhrase (*third, false), without));

    // And the phrase's bends are heard once a range is set.
    const auto bent = makeProcessor (tmp);
    bent->setPitchBendRange (2);
    EXPECT_FALSE (sameAudio (playPhrase (*bent, true), without));
}

TEST_F (PlayFixture, ThePedalHoldsReleasedNotesUntilItGoesUp)
{
    p.setSustainPedal (true);
    noteOnNow (p, 60);
    noteOnNow (p, 64);
    render (p, 2048);
    p.handleMidiMessage (pedal (64)); // 64 and above: down
    noteOffNow (p, 60);
    render (p, 2048);
    EXPECT_TRUE (voice (0).active);
    EXPECT_NE (voice (0).ampEnvA.stage, EnvelopeStage::Release) << "released under the pedal: still sounding";
    EXPECT_GT (voice (0).ampEnvA.level, 0.5f);

    noteOnNow (p, 67); // a note struck under the pedal is held like any other
    noteOffNow (p, 67);
    // The test renders nothing between this note's start and its end, so a held note is still in
    // its attack; a release would have changed the stage.
    EXPECT_EQ (voice (2).ampEnvA.stage, EnvelopeStage::Attack);

    p.handleMidiMessage (pedal (63)); // below 64: up
    EXPECT_EQ (voice (0).ampEnvA.stage, EnvelopeStage::Release);
    EXPECT_EQ (voice (2).ampEnvA.stage, EnvelopeStage::Release);
    EXPECT_NE (voice (1).ampEnvA.stage, EnvelopeStage::Release) << "key 64 is still down";

    noteOffNow (p, 64); // the pedal is up: at once
    EXPECT_EQ (voice (1).ampEnvA.stage, EnvelopeStage::Release);
}

TEST_F (PlayFixture, RestrikingAHeldKeyKeepsTheNewNoteAfterThePedal)
{
    p.setSustainPedal (true);
    p.handleMidiMessage (pedal (127));
    noteOnNow (p, 60);
    noteOffNow (p, 60);
    noteOnNow (p, 60); // struck again under the pedal: a second voice
    p.handleMidiMessage (pedal (0));
    // Both voices play key 60, so the pedal has to remember which voice was let go. Releasing by
    // key number would also cut the second note, whose key is still down.
    EXPECT_EQ (voice (0).ampEnvA.stage, EnvelopeStage::Release);
    EXPECT_EQ (voice (1).ampEnvA.stage, EnvelopeStage::Attack) << "its key is down";
}

TEST_F (PlayFixture, TurningThePedalSettingOffReleasesWhatItHolds)
{
    p.setSustainPedal (true);
    p.handleMidiMessage (pedal (127));
    noteOnNow (p, 60);
    noteOffNow (p, 60);
    render (p, 512);
    EXPECT_NE (voice (0).ampEnvA.stage, EnvelopeStage::Release);

    p.setSustainPedal (false);
    // The changed setting is looked at only after a render; a single sample is enough for the held
    // voice to be released.
    render (p, 1);
    EXPECT_EQ (voice (0).ampEnvA.stage, EnvelopeStage::Release);
    // The pedal's position is forgotten along with the setting, although no pedal-up message ever
    // came.
    EXPECT_FALSE (p.getVoiceEngine().isSustainPedalDown());

    noteOnNow (p, 62);
    p.handleMidiMessage (pedal (127)); // ignored while the setting is off
    noteOffNow (p, 62);
    EXPECT_EQ (voice (1).ampEnvA.stage, EnvelopeStage::Release);
}

TEST_F (PlayFixture, ATuningSetsThePitchOfEveryNewNote)
{
    setParam (p, "pitchLFO", 0.0f);
    setParam (p, "detune", 0.0f);
    const auto tuning = tuningOf (nineteenSteps);
    p.setTuning (tuning);
    noteOnNow (p, 61);
    EXPECT_TRUE (sameBits (voice (0).targetHz, tuning.table.frequency (61)));
    // Without a map, key 60 keeps its usual pitch and each key is one scale step, so key 61 lies
    // 1200/19, or about 63.16, cents above it: roughly 271.35 Hz.
    EXPECT_NEAR (1200.0 * std::log2 (voice (0).targetHz / noteFrequency (60)), 1200.0 / 19.0, 1.0e-9);

    const auto out = render (p, 8192);
    EXPECT_NEAR (zeroCrossingFrequency (out.getReadPointer (0) + 4096, 4096, 44100.0), tuning.table.frequency (61), 0.3);

    // A tuning that leaves a key unplayed: that key starts nothing. Sounding notes keep their pitch.
    p.setTuning (tuningOf (twelveSteps, "12\n0\n127\n60\n69\n440\n12\n0\nx\n2\nx\n4\n5\nx\n7\nx\n9\nx\n11\n"));
    // The map lists the twelve keys from 60 upwards, with x for an unplayed one. Key 61 is the
    // second entry, an x; key 62 is degree 2, 200 cents up, which is its usual pitch.
    noteOnNow (p, 61);
    EXPECT_FALSE (voice (1).active);
    EXPECT_TRUE (sameBits (voice (0).targetHz, tuning.table.frequency (61)));
    noteOnNow (p, 62);
    EXPECT_TRUE (voice (1).active);
    EXPECT_TRUE (sameBits (voice (1).targetHz, noteFrequency (62)));

    p.setTuning (std::nullopt);
    noteOnNow (p, 61);
    // The unplayed key took no voice, so this third sounding note lands in voice 2.
    EXPECT_TRUE (sameBits (voice (2).targetHz, noteFrequency (61)));
}

TEST_F (PlayFixture, TwelveEqualStepsRenderExactlyAsUntuned)
{
    p.setTuning (tuningOf (twelveSteps));
    const auto untuned = makeProcessor (tmp);
    EXPECT_TRUE (sameAudio (playPhrase (p, false), playPhrase (*untuned, false)));

    const auto nineteen = makeProcessor (tmp);
    nineteen->setTuning (tuningOf (nineteenSteps));
    // Shows that the comparison above can fail: in nineteen steps key 67 lies 7 * 1200 / 19, about
    // 442, cents above key 60 instead of 700.
    EXPECT_FALSE (sameAudio (playPhrase (*nineteen, false), playPhrase (*makeProcessor (tmp), false)));
}

TEST_F (PlayFixture, PlaySettingsAllocateNothingOnTheAudioThread)
{
    p.setPlaySettings (allOn());
    // All the MIDI is built before counting starts, because adding events to a buffer can allocate
    // memory by itself.
    std::vector<juce::MidiBuffer> midi (32);
    for (int b = 0; b < 32; ++b)
    {
        auto& m = midi[static_cast<size_t> (b)];
        m.addEvent (juce::MidiMessage::noteOn (1, 40 + b, static_cast<juce::uint8> (100)), 0);
        m.addEvent (juce::MidiMessage::pitchWheel (1, (b * 997) % 16384), 1);
        // The pedal is up in every third block and down in the others, so the note-off that
        // follows, for the previous block's key, meets both a raised and a held pedal.
        m.addEvent (pedal (b % 3 == 0 ? 0 : 127), 2);
        m.addEvent (juce::MidiMessage::noteOff (1, 39 + b), 3);
    }
    juce::AudioBuffer<float> block (2, 256);
    // One block runs uncounted, so the count below covers steady playing and not the first call
    // after the settings change.
    p.processBlock (block, midi[0]);

    measure::ScopedAllocationCount counter;
    for (auto& m : midi)
        p.processBlock (block, m);
    EXPECT_EQ (counter.count(), 0);
}

//==============================================================================
TEST_F (PlayFixture, PlaySettingsTravelWithHostStateAndPresets)
{
    const auto settings = allOn();
    p.setPlaySettings (settings);

    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    TesselAudioProcessor restored;
    restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_TRUE (restored.getPlaySettings() == settings);
    noteOnNow (restored, 70);
    // Checks that the frequency table is rebuilt from the saved texts and in use. Key 70 is one
    // step above the 432.5 Hz reference, about 448.57 Hz.
    EXPECT_TRUE (sameBits (restored.getVoiceEngine().getVoice (0).targetHz, settings.tuning->table.frequency (70)));

    const auto preset = tmp.file ("play.vorsl");
    ASSERT_TRUE (p.savePresetFile (preset));
    TesselAudioProcessor loaded;
    ASSERT_TRUE (loaded.loadPresetFile (preset));
    EXPECT_TRUE (loaded.getPlaySettings() == settings);
    // XML reads a raw line end inside an attribute as a space, so the texts keep their lines only
    // if these are written as character references.
    EXPECT_EQ (loaded.getPlaySettings().tuning->mapText, settings.tuning->mapText) << "the texts travel, line ends and all";

    // Saved again, the document is the same.
    const auto again = tmp.file ("again.vorsl");
    ASSERT_TRUE (loaded.savePresetFile (again));
    const auto playOf = [] (const juce::File& f)
    { return juce::parseXML (f)->getChildByName (PlaySettingsElement::tag)->toString(); };
    // Saving, loading and saving again must give the same element, so repeated saves can't slowly
    // alter the settings.
    EXPECT_EQ (playOf (again), playOf (preset));
}

TEST_F (PlayFixture, SoundsWithoutPlaySettingsAreSavedAsBeforeAndLoadWithAllOff)
{
    juce::MemoryBlock plain;
    p.getStateInformation (plain);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (plain.getData(), static_cast<int> (plain.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName (PlaySettingsElement::tag), nullptr) << "all off: nothing new is written";

    // A sound with the settings on takes an older document (none in it) as all off, tuning included.
    TesselAudioProcessor q;
    q.setPlaySettings (allOn());
    // Loading replaces the settings rather than merging them: a document that doesn't mention them
    // turns them off.
    q.setStateInformation (plain.getData(), static_cast<int> (plain.getSize()));
    EXPECT_TRUE (q.getPlaySettings().isDefault());
    noteOnNow (q, 61);
    EXPECT_TRUE (sameBits (q.getVoiceEngine().getVoice (0).targetHz, noteFrequency (61)));

    // Only the pitch bend range on: just that is written.
    p.setPitchBendRange (2);
    juce::MemoryBlock bendOnly;
    p.getStateInformation (bendOnly);
    const auto bendXml = juce::AudioProcessor::getXmlFromBinary (bendOnly.getData(), static_cast<int> (bendOnly.getSize()));
    const auto* play = bendXml->getChildByName (PlaySettingsElement::tag);
    ASSERT_NE (play, nullptr);
    EXPECT_EQ (play->getStringAttribute ("pitchBendRange"), "2");
    // Once one setting is on, the element also carries the others at their defaults. A missing
    // attribute would read as an empty string, not "0".
    EXPECT_EQ (play->getStringAttribute ("sustainPedal"), "0");
    // The tuning is the element's only child, and with none set it is left out.
    EXPECT_EQ (play->getNumChildElements(), 0);
    EXPECT_EQ (bendXml->getChildElement (0)->getTagName(), "Parameters") << "the parameters stay first";
}

TEST_F (PlayFixture, HostilePlaySettingsAreRefusedAndChangeNothing)
{
    const auto settings = allOn();
    p.setPlaySettings (settings);
    // Moved off its default of 0.7, so that a refused load which reset the parameters would not
    // pass for no change.
    setParam (p, "gain", 0.25f);
    const Snapshot before (p);

    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    // Starts from a valid saved document and swaps only the Play element, so a refusal can come
    // from nothing else.
    const auto text = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()))
                          ->toString (juce::XmlElement::TextFormat().singleLine());
    const auto playStart = text.indexOf ("<Play ");
    ASSERT_GT (playStart, 0);
    const auto withPlay = [&text, playStart] (const juce::String& element)
    {
        // The 7 is the length of the closing tag. There is a closing tag to find because these
        // settings include a tuning, which makes the element more than a single self-closed tag.
        const auto playEnd = text.indexOf (playStart, "</Play>") + 7;
        return text.substring (0, playStart) + element + text.substring (playEnd);
    };
    const auto tuningWith = [] (const juce::String& scale, const juce::String& map = {})
    {
        return "<Play sustainPedal=\"1\" pitchBendRange=\"2\"><Tuning scaleName=\"x\" scale=\"" + scale
               + "\" mapName=\"m\" keyboardMap=\"" + map + "\"/></Play>";
    };
    // A valid scale followed by comment lines, which Scala readers skip. Each line is two
    // characters once decoded, so the text is over the limit while its content is otherwise in
    // order.
    const auto longScale = "d&#10;1&#10;2/1&#10;" + juce::String::repeatedString ("!&#10;", maxTuningTextChars);
    juce::String manyPitches = "d&#10;129&#10;";
    // The stated count and the number of lines agree at 129, so it is the number of pitches itself
    // that must be refused.
    for (int k = 1; k <= 129; ++k)
        manyPitches << juce::String (k) << ".0&#10;";

    // First come attribute values that aren't whole numbers in range, then repeated or unknown
    // elements, then tunings: empty, a zero ratio, a number too large for a double, fewer pitches
    // than stated, oversized texts, a control character XML forbids, an infinite reference
    // frequency and a map that ends early.
    const juce::String cases[] = {
        withPlay ("<Play sustainPedal=\"2\"/>"),
        withPlay ("<Play sustainPedal=\"yes\"/>"),
        withPlay ("<Play sustainPedal=\"\"/>"),
        withPlay ("<Play pitchBendRange=\"25\"/>"),
        withPlay ("<Play pitchBendRange=\"-1\"/>"),
        withPlay ("<Play pitchBendRange=\"2.5\"/>"),
        withPlay ("<Play pitchBendRange=\"nan\"/>"),
        withPlay ("<Play pitchBendRange=\"99999999999\"/>"),
        withPlay ("<Play bandLimited=\"2\"/>"),
        withPlay ("<Play bandLimited=\"true\"/>"),
        withPlay ("<Play/><Play/>"),
        withPlay ("<Play><Tuning scale=\"d&#10;1&#10;2/1\"/><Tuning scale=\"d&#10;1&#10;2/1\"/></Play>"),
        withPlay ("<Play><Other/></Play>"),
        withPlay (tuningWith ("")),
        withPlay (tuningWith ("d&#10;1&#10;0/1")),
        withPlay (tuningWith ("d&#10;1&#10;1e400.")),
        withPlay (tuningWith ("d&#10;2&#10;100.0")),
        withPlay (tuningWith (manyPitches)),
        withPlay (tuningWith (longScale)),
        withPlay (tuningWith ("d&#10;1&#10;2/1&#1;")),
        withPlay (tuningWith ("d&#10;1&#10;2/1", "12&#10;0&#10;127&#10;60&#10;69&#10;inf&#10;12")),
        withPlay (tuningWith ("d&#10;1&#10;2/1", "12&#10;0")),
    };

    for (const auto& hostile : cases)
    {
        // Makes sure the replacement took place; an unchanged document would be accepted and prove
        // nothing.
        ASSERT_NE (hostile, text);
        const auto xml = parseUntrustedXml (hostile);
        if (xml != nullptr) // the checked reader passes it on: the play settings' own checks refuse it
        {
            // The message quotes from where the Play element starts, since everything before it is
            // the same in each case.
            EXPECT_FALSE (p.restoreStateFromXml (*xml)) << hostile.substring (playStart, playStart + 160);
        }

        // This reader is separate from the checked one, so a document refused above may still
        // reach the host-state route. setStateInformation returns nothing; a refusal there shows
        // only in the comparisons at the end of the loop.
        if (const auto parsed = juce::parseXML (hostile))
        {
            juce::MemoryBlock m;
            juce::AudioProcessor::copyXmlToBinary (*parsed, m);
            p.setStateInformation (m.getData(), static_cast<int> (m.getSize()));
        }

        const auto preset = tmp.file ("hostile.vorsl");
        ASSERT_TRUE (preset.replaceWithText (hostile));
        EXPECT_FALSE (p.loadPresetFile (preset));

        // Checked after every document, so a change can be traced to the one that caused it and
        // can't build up unseen over several loads.
        EXPECT_TRUE (Snapshot (p) == before);
        EXPECT_TRUE (p.getPlaySettings() == settings);
    }
}
