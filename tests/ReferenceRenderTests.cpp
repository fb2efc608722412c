// The bit-exact guard: a fixed set of phrases rendered from generated material, compared sample for sample
// (through a checksum of every output float) with checksums stored in tests/data/reference-checksums.txt.
// Any change to the engine's arithmetic, order of operations or random draws shows up here.
//
// To record new checksums (only when the sound is meant to change):
//     VORZEL_RECORD_REFERENCE=1 build/tests/vorzel_tests --gtest_filter='ReferenceRender*'
#include "TestHelpers.h"
#include "engine/voice/RenderVoices.h"
#include "tools/render/StableSort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
/** Something that happens at a sample time of a phrase: a MIDI message, or a change made between blocks. */
struct PhraseEvent
{
    // Counted in samples from the start of the phrase. For MIDI, renderCase turns it into an
    // offset inside the block; the other kinds take effect before the whole block that contains
    // it.
    int time;
    enum class Kind
    {
        noteOn,
        noteOff,
        allNotesOff,
        param,
        curvePoint,
        loadTableB
    } kind;
    int number = 0;  // note, or curve point index (curve B when >= 32)
    float value = 0; // velocity byte, plain parameter value, or curve point value
    const char* id = nullptr;
};

PhraseEvent on (int t, int note, int velocity = 100)
{
    return { t, PhraseEvent::Kind::noteOn, note, static_cast<float> (velocity) };
}
PhraseEvent off (int t, int note)
{
    return { t, PhraseEvent::Kind::noteOff, note };
}
PhraseEvent set (int t, const char* id, float value)
{
    return { t, PhraseEvent::Kind::param, 0, value, id };
}
// Both curves share one index range: 0 to 31 is curve A and 32 to 63 curve B. An index of 32 + 20
// = 52 comes out in renderCase as point 52 % 32 = 20 with the curve B flag set.
PhraseEvent point (int t, int index, float value)
{
    return { t, PhraseEvent::Kind::curvePoint, index, value };
}

// One render: settings, phrase and the key of its checksum. referenceCases fills it by position,
// so a field added or moved here shifts the values in the lists there.
struct ReferenceCase
{
    // Key of the stored line, which is split at its first space, so a name can hold no space and
    // must be unique among the cases.
    const char* name;
    double sampleRate;
    int blockSize;
    int numSamples;
    std::vector<std::pair<const char*, float>> patch; // plain values set before the first block
    // renderCase walks this with one index that only moves forward and stops at the first event
    // past the block. An event listed after a later one would be held back with it and could land
    // too late, at position 0 of the later event's block.
    std::vector<PhraseEvent> phrase;                  // sorted by time
    bool loadB = true;                                // slot B holds a table too
};

// Generated material: A morphs from a sine to a bright odd shape over 16 frames of 256 samples; B sweeps a
// pulse with a soft edge over 6 frames of 600 samples (a length that is not a power of two).
std::vector<float> tableA()
{
    return makeSamples (16 * 256,
                        [] (int i)
                        {
                            const int frame = i / 256;
                            const double ph = (i % 256) / 256.0;
                            const double s = std::sin (6.283185307179586 * ph);
                            const double bright =
                                std::sin (6.283185307179586 * 3.0 * ph) / 3.0 + std::sin (6.283185307179586 * 5.0 * ph) / 5.0;
                            // Frame 0 is the sine alone and frame 15 has the harmonics in full. At
                            // frame 15 and ph 0.25, s = 1 and bright = -1/3 + 1/5, giving 0.8 *
                            // 0.867 = 0.693.
                            return static_cast<float> (0.8 * (s + bright * frame / 15.0));
                        });
}

std::vector<float> tableB()
{
    return makeSamples (6 * 600,
                        [] (int i)
                        {
                            const int frame = i / 600;
                            const double ph = (i % 600) / 600.0;
                            const double width = 0.1 + 0.15 * frame;
                            // tanh is positive before the edge and negative after it. The last 5 %
                            // of the cycle is scaled by 0.2, so frame 0 ends near -0.14 instead of
                            // -0.7.
                            return static_cast<float> (0.7 * std::tanh (12.0 * (width - ph)) * (ph < 0.95 ? 1.0 : 0.2));
                        });
}

std::vector<float> tableC()
{
    // 37 and 300 share no factor, so i * 37 % 300 visits each of 0 to 299 once per frame in a
    // scattered order, and the three frames are equal. The values run from -0.6 to just under 0.6;
    // i = 1 gives (37 / 150 - 1) * 0.6 = -0.452.
    return makeSamples (3 * 300, [] (int i) { return static_cast<float> (((i * 37) % 300) / 150.0 - 1.0) * 0.6f; });
}

// Takes the hash so far and returns it extended, so feeding the data in pieces gives the same
// result as in one call. The multiplication is meant to wrap modulo 2^64, which unsigned
// arithmetic guarantees. A size of 0 returns the hash unchanged.
std::uint64_t fnv1a (std::uint64_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

struct RenderResult
{
    std::uint64_t checksum = 14695981039346656037ull;
    float peak = 0.0f;
    // Kept apart from peak, because std::max (peak, NaN) returns peak and a NaN would leave no
    // trace there.
    bool finite = true;
    std::uint64_t blocksInLanes = 0;
};

// Builds the tables, plays the phrase through a new processor in blocks of c.blockSize and sums up
// the output. No processor state survives from one call to the next, so results for different
// paths of the same case can be compared directly.
RenderResult renderCase (const ReferenceCase& c, VoiceEngine::VoicePath path)
{
    TempFolder tmp;
    const auto fileA = tmp.file ("a.wav"), fileB = tmp.file ("b.wav"), fileC = tmp.file ("c.wav");
    // EXPECT and not ASSERT in this function: ASSERT returns without a value, which does not
    // compile in a function that returns a RenderResult.
    EXPECT_TRUE (writeWav (fileA, { tableA() }, 32));
    EXPECT_TRUE (writeWav (fileB, { tableB() }, 32));
    EXPECT_TRUE (writeWav (fileC, { tableC() }, 16));

    TesselAudioProcessor p;
    p.setVoicePath (path);
    p.prepareToPlay (c.sampleRate, c.blockSize);
    // 256 is the frame length tableA was generated with, as 600 and 300 are for B and C; another
    // length would cut the frames at the wrong places. The last argument is the slot, 0 for A and
    // 1 for B.
    EXPECT_TRUE (p.loadWavetable (fileA, 256, 0));
    if (c.loadB)
    {
        EXPECT_TRUE (p.loadWavetable (fileB, 600, 1));
    }
    for (const auto& [id, value] : c.patch)
        setParam (p, id, value);

    RenderResult result;
    juce::AudioBuffer<float> block (2, c.blockSize);
    size_t next = 0;
    for (int start = 0; start < c.numSamples; start += c.blockSize)
    {
        // The last block is short when the length is not a multiple of the block size: 44100
        // samples in blocks of 512 make 86 full blocks and one of 68.
        const int n = std::min (c.blockSize, c.numSamples - start);
        block.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        // The end is exclusive: with blocks of 512, an event at 512 waits for the second block and
        // lands at position 0 there, while one at 600 lands at 88.
        for (; next < c.phrase.size() && c.phrase[next].time < start + n; ++next)
        {
            const auto& e = c.phrase[next];
            const int pos = std::max (0, e.time - start);
            switch (e.kind)
            {
                case PhraseEvent::Kind::noteOn:
                    // The cast selects the JUCE overload that takes a velocity byte; a float
                    // argument would select the one that expects 0 to 1.
                    midi.addEvent (juce::MidiMessage::noteOn (1, e.number, static_cast<juce::uint8> (e.value)), pos);
                    break;
                case PhraseEvent::Kind::noteOff:
                    midi.addEvent (juce::MidiMessage::noteOff (1, e.number), pos);
                    break;
                case PhraseEvent::Kind::allNotesOff:
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), pos);
                    break;
                case PhraseEvent::Kind::param:
                    // Set ahead of the block's MIDI, even MIDI with an earlier time. With blocks
                    // of 64, a change at 3000 is already in place for the block that starts at
                    // 2944, so the block size is part of what a checksum covers.
                    setParam (p, e.id, e.value);
                    break;
                case PhraseEvent::Kind::curvePoint:
                    p.setEvolutionPoint (e.number % 32, e.value, e.number >= 32);
                    break;
                case PhraseEvent::Kind::loadTableB:
                    // Slot 1 goes from 6 frames of 600 samples to 3 of 300. The load has returned
                    // before the block is processed, so a note at the same time, as in
                    // automation_44k_block64, is played after the swap.
                    EXPECT_TRUE (p.loadWavetable (fileC, 300, 1));
                    break;
            }
        }

        p.processBlock (block, midi);

        for (int i = 0; i < n; ++i)
        {
            // Channel inside sample: the hash depends on this order, so swapping the loops would
            // change the checksums even though the sound is the same.
            for (int ch = 0; ch < 2; ++ch)
            {
                const float x = block.getSample (ch, i);
                result.finite = result.finite && std::isfinite (x);
                result.peak = std::max (result.peak, std::abs (x));
                // The raw bits are hashed, so a difference in the last bit counts, and so does 0.0
                // against -0.0. memcpy reads them without breaking the aliasing rules.
                std::uint32_t bits;
                std::memcpy (&bits, &x, sizeof bits);
                // Lowest byte first whatever the byte order of the machine, so checksums can be
                // shared: 1.0f is 0x3F800000 and goes in as 00 00 80 3F.
                const unsigned char le[4] = { static_cast<unsigned char> (bits), static_cast<unsigned char> (bits >> 8),
                                              static_cast<unsigned char> (bits >> 16), static_cast<unsigned char> (bits >> 24) };
                result.checksum = fnv1a (result.checksum, le, sizeof le);
            }
        }
    }
    result.blocksInLanes = p.getVoiceEngine().blocksRenderedInLanes();
    return result;
}

/** A short phrase: a three-note chord, a released note, a melody line. */
std::vector<PhraseEvent> basicPhrase (int s)
{
    // Times are fractions of s, so one phrase fits renders of different lengths. With s = 24000
    // the third note enters at 2400, 67 replaces 55 at 8000 and the last notes end at 21600,
    // leaving 2400 samples for the release. Where a note ends as another starts, the note-off is
    // listed first, so at most three notes are held.
    return { on (0, 48, 90),      on (0, 55, 70),         on (s / 10, 60, 127), off (s / 3, 55),
             on (s / 3, 67, 40),  off (s / 2, 60),        on (s / 2, 72, 100),  off (2 * s / 3, 48),
             off (3 * s / 4, 67), on (3 * s / 4, 84, 64), off (9 * s / 10, 84), off (9 * s / 10, 72) };
}

std::vector<PhraseEvent> withEvents (std::vector<PhraseEvent> phrase, const std::vector<PhraseEvent>& extra)
{
    phrase.insert (phrase.end(), extra.begin(), extra.end());
    // Extra events are appended, so the sort must keep the order of equal times: the phrase's own
    // events come first, then the extras as listed.
    render::stableSort (phrase, [] (const PhraseEvent& a, const PhraseEvent& b) { return a.time < b.time; });
    return phrase;
}

std::vector<ReferenceCase> referenceCases()
{
    std::vector<ReferenceCase> cases;

    cases.push_back ({ "default_44k_block512", 44100.0, 512, 44100, {}, basicPhrase (44100) });

    // Every scan style, with an edited curve A and a stepped curve B.
    for (int style = 0; style < 5; ++style)
    {
        static const char* names[] = { "scan_forward", "scan_fwd_stay", "scan_back_forth", "scan_bwd_stay", "scan_backward" };
        auto phrase = withEvents (basicPhrase (24000), { point (0, 3, 0.9f), point (0, 10, 0.1f), point (0, 31, 0.2f),
                                                         point (0, 32 + 5, 0.8f), point (12000, 32 + 20, 0.05f) });
        cases.push_back ({ names[style],
                           48000.0,
                           64,
                           24000,
                           { { "scanStyle", static_cast<float> (style) }, { "evoTime", 0.15f }, { "evoSteppedB", 1.0f } },
                           phrase });
    }

    const std::vector<std::pair<const char*, float>> filterPatch { { "filterFreq", 700.0f }, { "filterQ", 5.0f },
                                                                   { "filterEnvAmt", 0.7f }, { "filterLFODep", 0.5f },
                                                                   { "posLFORate", 3.0f },   { "filterAtt", 0.05f },
                                                                   { "filterDec", 0.2f },    { "filterSus", 0.3f } };
    cases.push_back ({ "filter_global_96k", 96000.0, 512, 48000, filterPatch, basicPhrase (48000) });
    auto perVoice = filterPatch;
    perVoice.push_back ({ "filterPerVoice", 1.0f });
    // filterPatch has already put 0.7 in this list. The patch is applied in order, so this later
    // entry overrides it and the amount is negative in this case.
    perVoice.push_back ({ "filterEnvAmt", -0.6f });
    cases.push_back ({ "filter_per_voice_44k", 44100.0, 64, 33075, perVoice, basicPhrase (33075) });

    // A block of one sample makes 13230 calls of processBlock, with each event at position 0.
    cases.push_back ({ "jumps_noise_block1",
                       44100.0,
                       1,
                       13230,
                       { { "jumpProb", 0.8f }, { "noiseLevel", 0.3f }, { "velToFrame", 1.0f } },
                       basicPhrase (13230) });

    // New notes arrive while older ones are held: 62 comes before 50 is released at the same
    // sample, and 45 and 69 join it. All three end at 24000, so 57 at 28000 starts with no key
    // held.
    cases.push_back ({ "mono_glide_carry",
                       48000.0,
                       100,
                       36000,
                       { { "mono", 1.0f },
                         { "glide", 0.15f },
                         { "evoPhaseCarry", 1.0f },
                         { "velToFrame", 1.0f },
                         { "frameInterp", 0.0f },
                         { "evoStepped", 1.0f } },
                       { on (0, 50, 100), on (6000, 62, 80), off (6000, 50), on (12000, 45, 127), on (18000, 69, 30),
                         off (24000, 69), off (24000, 45), off (24000, 62), on (28000, 57, 90), off (33000, 57) } });

    cases.push_back ({ "grit_crush_stereo",
                       44100.0,
                       512,
                       30000,
                       { { "grit", 0.6f },
                         { "bitCrush", 6.5f },
                         { "stereoPhase", 0.25f },
                         { "stereoWidth", 1.0f },
                         { "spread", 20.0f },
                         { "octaveA", -1.0f },
                         { "octaveB", 1.0f },
                         { "uniDetune", 30.0f },
                         { "detune", -12.0f } },
                       basicPhrase (30000) });

    // The closing false leaves slot B empty, the only case that does; ring_both_tables below uses
    // ringMod with both slots loaded.
    cases.push_back ({ "ring_sine_operand",
                       48000.0,
                       64,
                       24000,
                       { { "ringMod", 0.7f }, { "oscMix", 0.3f }, { "stereoPhase", 0.4f } },
                       basicPhrase (24000),
                       false });
    cases.push_back ({ "ring_both_tables",
                       48000.0,
                       512,
                       24000,
                       { { "ringMod", 1.0f }, { "oscMix", 0.6f }, { "frameInterp", 0.0f }, { "grit", 0.2f } },
                       basicPhrase (24000) });

    // The phrase is laid out for 30000 samples but 48000 are rendered: the last note-off comes at
    // 27000, and the remaining 21000 samples cover the effects' tail.
    cases.push_back ({ "chorus_reverb_48k",
                       48000.0,
                       512,
                       48000,
                       { { "chorusDepth", 0.8f },
                         { "chorusRate", 2.0f },
                         { "reverbWet", 0.5f },
                         { "reverbSize", 0.8f },
                         { "reverbDamp", 0.2f },
                         { "gain", 0.9f } },
                       basicPhrase (30000) });

    cases.push_back ({ "lfos_pitch_env",
                       44100.0,
                       64,
                       33075,
                       { { "evoLFODepth", 0.7f },
                         { "evoLFORate", 5.0f },
                         { "posLFODepth", 0.6f },
                         { "posLFORate", 4.0f },
                         { "pitchLFO", 2.0f },
                         { "pitchLFORate", 3.0f },
                         { "pitchEnvAmt", -7.0f },
                         { "pitchEnvDec", 0.2f } },
                       basicPhrase (33075) });

    // Sixteen voices and then some: releases with a long tail, so new notes steal released voices.
    {
        std::vector<PhraseEvent> chord;
        // Twenty starts 900 samples apart, the sixteenth at 13500. The extra notes below begin at
        // 14000, so a seventeenth voice is asked for from there on.
        for (int k = 0; k < 20; ++k)
            chord.push_back (on (k * 900, 36 + 3 * k, 60 + k));
        for (int k = 0; k < 8; ++k)
            chord.push_back (off (9000 + k * 500, 36 + 6 * k));
        for (int k = 0; k < 6; ++k)
            chord.push_back (on (14000 + k * 700, 90 + k, 100));
        chord.push_back ({ 40000, PhraseEvent::Kind::allNotesOff });
        chord.push_back (on (42000, 64, 100));
        render::stableSort (chord, [] (const PhraseEvent& a, const PhraseEvent& b) { return a.time < b.time; });
        cases.push_back ({ "chord16_stealing",
                           48000.0,
                           512,
                           48000,
                           { { "release", 2.0f }, { "release2", 1.5f }, { "attack2", 0.2f }, { "sustain", 0.6f } },
                           chord });
    }

    // Jumps and noise share one generator: within a block, each sample's noise draws come after that sample's
    // jump draws and before the next sample's.
    cases.push_back (
        { "jumps_noise_block512", 48000.0, 512, 24000, { { "jumpProb", 0.6f }, { "noiseLevel", 0.2f } }, basicPhrase (24000) });

    // Jumps while the pitch moves (pitch envelope, pitch LFO, and in mono the glide), at a block size that splits
    // the stretches the draws are made for, with notes ending mid-block.
    for (const bool mono : { false, true })
    {
        std::vector<std::pair<const char*, float>> patch {
            { "jumpProb", 0.9f },   { "glide", 0.2f },        { "pitchEnvAmt", 12.0f }, { "pitchEnvDec", 0.5f },
            { "pitchLFO", 2.0f },   { "pitchLFORate", 5.0f }, { "octaveA", 1.0f },      { "spread", 20.0f },
            { "uniDetune", 10.0f }, { "release", 0.05f },     { "release2", 0.08f },    { "noiseLevel", 0.1f }
        };
        patch.push_back ({ "mono", mono ? 1.0f : 0.0f });
        cases.push_back ({ mono ? "jumps_mono_glide_block100" : "jumps_moving_pitch_block100", 44100.0, 100, 30000, patch,
                           basicPhrase (30000) });
    }

    // Everything that adds work per voice at once, on a held 16-note chord with stealing at the end.
    {
        std::vector<PhraseEvent> chord;
        for (int k = 0; k < 16; ++k)
            chord.push_back (on (k * 40, 40 + 3 * k, 70 + k));
        // All sixteen notes are still held here, so the seventeenth has to take over a sounding
        // voice.
        chord.push_back (on (20000, 100, 110));
        chord.push_back (off (22000, 43));
        cases.push_back ({ "heavy_chord16",
                           48000.0,
                           512,
                           26000,
                           { { "filterPerVoice", 1.0f },
                             { "filterFreq", 1800.0f },
                             { "filterQ", 3.0f },
                             { "filterEnvAmt", 0.5f },
                             { "filterLFODep", 0.4f },
                             { "evoLFODepth", 0.5f },
                             { "evoLFORate", 3.0f },
                             { "posLFODepth", 0.4f },
                             { "posLFORate", 2.0f },
                             { "jumpProb", 0.3f },
                             { "grit", 0.5f },
                             { "bitCrush", 8.0f },
                             { "ringMod", 0.5f },
                             { "stereoPhase", 0.3f },
                             { "noiseLevel", 0.05f },
                             { "chorusDepth", 0.5f },
                             { "reverbWet", 0.4f } },
                           chord });
    }

    // The per-voice filter while its cutoff control and Q move between blocks and notes of new velocities start,
    // with nothing else moving the cutoff (no filter envelope or LFO).
    cases.push_back ({ "filter_per_voice_moves_block128",
                       48000.0,
                       128,
                       24000,
                       { { "filterPerVoice", 1.0f }, { "filterFreq", 900.0f }, { "filterQ", 4.0f }, { "filterEnvAmt", 0.0f } },
                       withEvents (basicPhrase (24000),
                                   { set (3000, "filterFreq", 2500.0f), set (6000, "filterQ", 0.05f), set (9000, "filterQ", 8.0f),
                                     set (12000, "filterFreq", 300.0f), on (15000, 48, 20), on (15100, 48, 120) }) });

    // Parameters, curve points and a table moved between blocks, as a host's automation would.
    cases.push_back ({ "automation_44k_block64",
                       44100.0,
                       64,
                       44100,
                       { { "filterFreq", 2000.0f }, { "filterQ", 2.0f } },
                       withEvents (basicPhrase (44100), { set (3000, "gain", 0.3f),
                                                          set (5000, "filterPerVoice", 1.0f),
                                                          set (9000, "scanStyle", 2.0f),
                                                          set (11000, "sustain", 0.2f),
                                                          point (12000, 16, 1.0f),
                                                          set (14000, "filterPerVoice", 0.0f),
                                                          set (16000, "octaveA", 1.0f),
                                                          set (18000, "attack", 0.001f),
                                                          set (18000, "release", 0.001f),
                                                          set (20000, "grit", 0.9f),
                                                          set (22000, "bitCrush", 4.0f),
                                                          set (24000, "stereoWidth", 0.0f),
                                                          set (26000, "oscMix", 1.0f),
                                                          { 28000, PhraseEvent::Kind::loadTableB },
                                                          on (28000, 60, 100),
                                                          set (30000, "decay", 0.001f),
                                                          set (32000, "uniDetune", 50.0f),
                                                          set (34000, "gain", 1.0f) }) });

    // The reverb's room, damping and level moved while it rings.
    cases.push_back ({ "reverb_moves_48k",
                       48000.0,
                       256,
                       48000,
                       { { "reverbWet", 0.6f }, { "reverbSize", 0.9f } },
                       withEvents (basicPhrase (30000), { set (6000, "reverbSize", 0.2f), set (9000, "reverbDamp", 1.0f),
                                                          set (12000, "reverbWet", 0.0f), set (20000, "reverbWet", 1.0f),
                                                          set (26000, "reverbDamp", 0.0f) }) });

    // The highest notes two octaves up at 96 kHz: just under one cycle per sample.
    cases.push_back ({ "top_notes_96k",
                       96000.0,
                       512,
                       24000,
                       { { "octaveA", 2.0f }, { "octaveB", 2.0f }, { "detune", 100.0f } },
                       { on (0, 127, 100), on (0, 120, 80), off (12000, 127), off (18000, 120) } });

    return cases;
}

std::string hex (std::uint64_t v)
{
    // Sixteen digits and the terminator. The zero padding gives a fixed width, so checksums can be
    // compared as text: 255 becomes 00000000000000ff.
    char text[17];
    std::snprintf (text, sizeof text, "%016llx", static_cast<unsigned long long> (v));
    return text;
}

juce::File checksumFile()
{
    return juce::File (VORZEL_SOURCE_DIR).getChildFile ("tests/data/reference-checksums.txt");
}

std::map<std::string, std::string> storedChecksums()
{
    std::map<std::string, std::string> stored;
    juce::StringArray lines;
    // A file that does not exist reads as an empty string and gives an empty map; a comparing run
    // then stops at its first case.
    lines.addLines (checksumFile().loadFileAsString());
    for (const auto& line : lines)
    {
        const auto t = line.trim();
        if (t.isEmpty() || t.startsWithChar ('#'))
            continue;
        // A line without a space is stored with its whole text as the name and an empty checksum,
        // which can match no render. Of two lines with one name the later wins.
        stored[t.upToFirstOccurrenceOf (" ", false, false).toStdString()] =
            t.fromFirstOccurrenceOf (" ", false, false).trim().toStdString();
    }
    return stored;
}
} // namespace

TEST (ReferenceRender, OutputMatchesStoredChecksums)
{
    const auto cases = referenceCases();
    const bool record = juce::SystemStats::getEnvironmentVariable ("VORZEL_RECORD_REFERENCE", {}) == "1";
    const auto stored = storedChecksums();

    juce::String recorded = "# name checksum (FNV-1a 64 of every output float, left then right, sample by sample)\n";
    // Every phrase through each way of rendering the voices: voice by voice, in lanes (AVX2 where the processor has
    // it) and in SSE2 lanes; each must give the recorded bits.
    const std::pair<VoiceEngine::VoicePath, const char*> paths[] = { { VoiceEngine::VoicePath::scalar, "voice by voice" },
                                                                     { VoiceEngine::VoicePath::lanes, "lanes" },
                                                                     { VoiceEngine::VoicePath::sseLanes, "SSE2 lanes" } };
    // Summed over all cases, because a single phrase may rightly stay out of the lanes. A path
    // seen for the first time starts at 0.
    std::map<VoiceEngine::VoicePath, std::uint64_t> blocksInLanes;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Rendered first and once: its checksum is the one recorded, and the yardstick for the
        // other two paths.
        const auto scalar = renderCase (c, VoiceEngine::VoicePath::scalar);
        EXPECT_TRUE (scalar.finite);
        EXPECT_GT (scalar.peak, 0.01f) << "a reference phrase must sound";
        recorded << c.name << " " << hex (scalar.checksum) << "\n";

        for (const auto& [path, pathName] : paths)
        {
            const auto r = path == VoiceEngine::VoicePath::scalar ? scalar : renderCase (c, path);
            blocksInLanes[path] += r.blocksInLanes;
            if (record)
            {
                // The stored values are about to be replaced, so when recording the paths are held
                // against each other instead.
                EXPECT_EQ (hex (r.checksum), hex (scalar.checksum)) << pathName << " differs from voice by voice";
                continue;
            }
            const auto it = stored.find (c.name);
            // ASSERT, because the next line dereferences the iterator. A failure leaves the test,
            // so later cases are not rendered.
            ASSERT_NE (it, stored.end()) << "no stored checksum";
            EXPECT_EQ (hex (r.checksum), it->second) << pathName << ": the output changed";
        }
    }

    // Phrases of one voice or a gliding one go voice by voice whatever the path; the others must reach the lanes.
    EXPECT_EQ (blocksInLanes[VoiceEngine::VoicePath::scalar], 0u);
    EXPECT_GT (blocksInLanes[VoiceEngine::VoicePath::sseLanes], 0u) << "no phrase went through the SSE2 lanes";
    if (processorHasAvx2())
    {
        EXPECT_GT (blocksInLanes[VoiceEngine::VoicePath::lanes], 0u) << "no phrase went through the AVX2 lanes";
    }

    if (record)
    {
        checksumFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (checksumFile().replaceWithText (recorded));
        std::printf ("recorded %d checksums in %s\n", static_cast<int> (cases.size()),
                     checksumFile().getFullPathName().toRawUTF8());
    }
    else
    {
        // The loop has shown that each case has a stored line; equal sizes then rule out lines
        // left from removed or renamed cases.
        EXPECT_EQ (stored.size(), cases.size()) << "every stored checksum belongs to a case";
    }
}
