/*
 * Checks the modulators that move a voice over time: the amplitude envelopes, pitch envelope, note
 * detune, pitch LFO and glide, and how they multiply into one frequency. Most tests call the
 * engine's functions directly on a small state that the call advances in place, so the order of
 * ticks matters and later expectations build on earlier ones. Two envelope tests go through a
 * prepared processor instead, to see the stages as real notes drive them. Most expected values
 * come from closed formulas, chiefly a decay by e^(-5 t / T).
 */
#include "TestHelpers.h"

#include "engine/dsp/Lfo.h"
#include "engine/dsp/MathConstants.h"
#include "engine/voice/Modulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
/** One sample of an envelope, its settings derived as the engine derives them for each block. */
float tick (EnvelopeState& env, float a, float d, float s, float r, float dt)
{
    // A new derivation for each call remembers nothing, so a test may change any time between two
    // ticks.
    EnvelopeDerivation derivation;
    return tickEnvelope (env, derivation.derive (a, d, s, r, dt));
}

// Advances env in place and returns the ticks needed to enter the stage: 0 if it is already there,
// limit if it never arrives, so a stuck envelope cannot hang the test.
int stepsUntil (EnvelopeState& env, EnvelopeStage stage, float a, float d, float s, float r, float dt, int limit = 1000000)
{
    int steps = 0;
    while (env.stage != stage && steps < limit)
    {
        tick (env, a, d, s, r, dt);
        ++steps;
    }
    return steps;
}
} // namespace

TEST (Envelope, ShortestAttackTakesFortyFiveSamplesAt441k)
{
    // Each tick adds dt / 0.001 = 1 / 44.1, about 0.02268. After 44 ticks the level is about
    // 0.998; the 45th would give 1.020, so it is clamped to exactly 1 and the stage changes in
    // that same tick.
    EnvelopeState env { EnvelopeStage::Attack, 0.0f };
    const float dt = 1.0f / 44100.0f;
    for (int i = 0; i < 44; ++i)
    {
        tick (env, 0.001f, 0.3f, 0.8f, 0.5f, dt);
        ASSERT_LT (env.level, 1.0f);
        ASSERT_EQ (env.stage, EnvelopeStage::Attack);
    }
    tick (env, 0.001f, 0.3f, 0.8f, 0.5f, dt);
    EXPECT_EQ (env.level, 1.0f);
    EXPECT_EQ (env.stage, EnvelopeStage::Decay);
}

TEST (Envelope, DecayAndReleaseReachTheirTargets)
{
    const float dt = 1.0f / 48000.0f;

    // The shortest decay is a jump, not a fast curve: one tick of the exponential would multiply
    // the distance by e^(-5/48), about 0.90, and leave the level near 0.94 instead of 0.4.
    EnvelopeState fastDecay { EnvelopeStage::Decay, 1.0f };
    tick (fastDecay, 0.01f, 0.001f, 0.4f, 0.5f, dt);
    EXPECT_EQ (fastDecay.level, 0.4f);
    EXPECT_EQ (fastDecay.stage, EnvelopeStage::Sustain);

    // A decay of D seconds shrinks the distance to e^-5 after D seconds, then snaps to sustain.
    EnvelopeState decay { EnvelopeStage::Decay, 1.0f };
    // 4800 ticks at 48 kHz are the full 0.1 s, which leaves the level at about 0.5034.
    for (int i = 0; i < 4800; ++i)
        tick (decay, 0.01f, 0.1f, 0.5f, 0.5f, dt);
    EXPECT_NEAR (decay.level, 0.5f + 0.5f * std::exp (-5.0f), 1.0e-4f);
    // More than 0 steps proves the envelope was still decaying after its nominal time; the snap to
    // sustain comes later.
    EXPECT_GT (stepsUntil (decay, EnvelopeStage::Sustain, 0.01f, 0.1f, 0.5f, 0.5f, dt), 0);
    EXPECT_EQ (decay.level, 0.5f);

    // Sustain follows the control at once.
    tick (decay, 0.01f, 0.1f, 0.25f, 0.5f, dt);
    EXPECT_EQ (decay.level, 0.25f);

    // The shortest release jumps as well: a single tick takes 0.7 to exactly 0 and the stage to
    // Idle.
    EnvelopeState instant { EnvelopeStage::Release, 0.7f };
    tick (instant, 0.01f, 0.1f, 0.5f, 0.001f, dt);
    EXPECT_EQ (instant.stage, EnvelopeStage::Idle);
    EXPECT_EQ (instant.level, 0.0f);

    EnvelopeState release { EnvelopeStage::Release, 0.3f };
    // The expected count is about 15372 samples, or 0.32 s, so a release outlasts its nominal 0.2
    // s when it starts from 0.3.
    const int steps = stepsUntil (release, EnvelopeStage::Idle, 0.01f, 0.1f, 0.5f, 0.2f, dt);
    // 0.3 e^(-5 t / 0.2) falls to 0.0001 after t = 0.2 ln(3000) / 5 seconds.
    EXPECT_NEAR (steps, 0.2 * std::log (3000.0) / 5.0 * 48000.0, 2.0);
    EXPECT_EQ (release.level, 0.0f);
}

TEST (Envelope, DerivationRaisesShortTimesAndFollowsEveryChange)
{
    // One derivation lives across blocks, as in the engine: a changed time must give that time's factor, never the
    // remembered one, and the result must equal a fresh derivation's.
    const float dt = 1.0f / 48000.0f;
    EnvelopeDerivation kept;
    struct Case
    {
        float a, d, s, r;
    };
    // The second row repeats the first, so remembered factors may be reused. The third changes
    // attack and decay only, the fourth the release only, and the last puts attack and decay below
    // the 0.001 s minimum.
    const Case blocks[] = { { 0.0f, 0.1f, 0.5f, 0.2f },
                            { 0.0f, 0.1f, 0.5f, 0.2f },
                            { 0.01f, 0.3f, 0.5f, 0.2f },
                            { 0.01f, 0.3f, 0.5f, 0.0f },
                            { -1.0f, 0.0f, 0.7f, 1.5f } };
    for (const auto& b : blocks)
    {
        const auto settings = kept.derive (b.a, b.d, b.s, b.r, dt);
        const auto fresh = EnvelopeDerivation().derive (b.a, b.d, b.s, b.r, dt);
        EXPECT_EQ (settings.decayFactor, fresh.decayFactor) << b.d;
        EXPECT_EQ (settings.releaseFactor, fresh.releaseFactor) << b.r;
        EXPECT_EQ (settings.attack, std::max (b.a, 0.001f));
        EXPECT_EQ (settings.decay, std::max (b.d, 0.001f));
        EXPECT_EQ (settings.release, std::max (b.r, 0.001f));
        EXPECT_EQ (settings.attackStep, dt / std::max (b.a, 0.001f));
        // Compared to the bit, so the engine must evaluate this in float in the same way. For a
        // decay of 0.1 s the factor is about 0.99896.
        EXPECT_EQ (settings.decayFactor, std::exp (-5.0f * dt / std::max (b.d, 0.001f)));
        EXPECT_EQ (settings.sustain, b.s);
    }
}

TEST (Envelope, ReleaseDuringAttackStartsFromCurrentLevel)
{
    PreparedProcessor prepared (44100.0, sineTable (64, 1), 64);
    ASSERT_TRUE (prepared.loaded);
    auto& p = prepared.p;
    setParam (p, "attack", 1.0f);
    noteOnNow (p, 60, 100);
    // 441 samples of a 1 s attack at 44.1 kHz bring the level to 0.01, far from both peak and
    // sustain.
    render (p, 441, 441);
    const float level = p.getVoiceEngine().getVoice (0).ampEnvA.level;
    EXPECT_NEAR (level, 0.01f, 1.0e-4f);
    noteOffNow (p, 60);
    render (p, 1);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).ampEnvA.stage, EnvelopeStage::Release);
    // One sample of release lowers the level by less than 1 percent. A release that started from
    // the peak or the sustain level would land far above it.
    EXPECT_LT (p.getVoiceEngine().getVoice (0).ampEnvA.level, level);
    EXPECT_GT (p.getVoiceEngine().getVoice (0).ampEnvA.level, level * 0.99f);
}

TEST (Envelope, ZeroSustainKeepsVoiceActiveUntilReleased)
{
    PreparedProcessor prepared (44100.0, sineTable (64, 1), 64);
    ASSERT_TRUE (prepared.loaded);
    auto& p = prepared.p;
    // Both amplitude envelopes get the same settings, because a voice stays active while either of
    // them still runs.
    for (const char* id : { "sustain", "sustain2" })
        setParam (p, id, 0.0f);
    for (const char* id : { "decay", "decay2", "release", "release2" })
        setParam (p, id, 0.001f);
    noteOnNow (p, 60, 100);
    render (p, 4410);
    EXPECT_TRUE (p.getVoiceEngine().getVoice (0).active);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).ampEnvA.stage, EnvelopeStage::Sustain);
    // At the shortest release both envelopes reach Idle in one sample, and that is what frees the
    // voice; a sustain level of 0 does not.
    noteOffNow (p, 60);
    render (p, 1);
    EXPECT_FALSE (p.getVoiceEngine().getVoice (0).active);
}

TEST (PitchEnvelope, OctaveStartDecaysAndFinishes)
{
    Voice v;
    v.pitchEnvLevel = 1.0f;
    const float dt = 1.0f / 48000.0f;
    // Level 1 times 12 semitones is one octave up, a factor of 2.
    EXPECT_DOUBLE_EQ (pitchEnvelopeMultiplier (v, 12.0f), 2.0);

    int samples = 0;
    for (; samples < 14400; ++samples) // 0.3 s
        tickPitchEnvelope (v, pitchEnvelopeFactor (0.3f, dt));
    // After 0.3 s, 12 e^-5 leaves about 0.081 semitones.
    EXPECT_NEAR (12.0 * v.pitchEnvLevel, 0.08, 0.005);

    // The count goes on from 14400. The envelope ends once its level has fallen to 0.0001, where
    // it is set to exactly 0 and marked done.
    while (! v.pitchEnvDone)
    {
        tickPitchEnvelope (v, pitchEnvelopeFactor (0.3f, dt));
        ++samples;
    }
    EXPECT_EQ (v.pitchEnvLevel, 0.0f);
    EXPECT_NEAR (samples / 48000.0, 0.3 * std::log (10000.0) / 5.0, 0.001); // about 0.55 s
}

TEST (NoteDetune, FixedOffsetPerNote)
{
    struct Case
    {
        int note;
        double cents;
    };
    const Case cases[] = { { 60, 1.86 }, { 69, 2.56 }, { 0, -2.79 } };
    for (const auto& c : cases)
    {
        // Turns the frequency ratio back into cents, so the table can be read against the setting
        // of 50.
        const double cents = 1200.0 * std::log2 (noteDetune (c.note, 50.0f));
        EXPECT_NEAR (cents, c.cents, 0.01) << c.note;
        // The offset depends on the note and the amount alone: asking twice gives the same bits,
        // and an amount of 0 gives exactly 1.
        EXPECT_EQ (noteDetune (c.note, 50.0f), noteDetune (c.note, 50.0f));
        EXPECT_EQ (noteDetune (c.note, 0.0f), 1.0);
    }
}

TEST (PitchLfo, HalfRateBlockSteps)
{
    double phase = 0.0;
    // At half rate, 512 samples of 1 Hz move the phase by 512 / (2 * 48000), about 0.00533. The
    // multiplier is taken from the phase after the step, not before it.
    const double m = advancePitchLfo (phase, 512, 1.0f, 12.0f, 48000.0);
    EXPECT_DOUBLE_EQ (phase, 256.0 / 48000.0);
    const float value = static_cast<float> (std::sin (twoPi * phase));
    EXPECT_DOUBLE_EQ (m, std::pow (2.0, 12.0 * value / 12.0));

    // One full cycle takes 2 / rate seconds: 375 blocks of 512 at 48 kHz for 1 Hz is 4 s, two cycles.
    phase = 0.0;
    for (int i = 0; i < 375; ++i)
        advancePitchLfo (phase, 512, 1.0f, 0.0f, 48000.0);
    // Rounding accepts a phase that has wrapped to near 0 or 1 as well as one that has run on to
    // 2.
    EXPECT_NEAR (phase, std::round (phase), 1.0e-9); // back at the start of a cycle

    // An empty block must leave the phase untouched to the bit.
    phase = 0.99;
    advancePitchLfo (phase, 0, 1.0f, 1.0f, 48000.0);
    EXPECT_EQ (phase, 0.99);
}

TEST (Glide, PassesGeometricMeanHalfway)
{
    Voice v;
    v.glideStartHz = 220.0;
    v.targetHz = 440.0;
    v.glideProgress = 0.0f;
    const float dt = 1.0f / 48000.0f;
    double hz = 0.0;
    // Half of a 1 s glide. Progress is linear in pitch, not in Hz, so the midpoint is about 311.1
    // Hz rather than 330.
    for (int i = 0; i < 24000; ++i)
        hz = advanceGlide (v, 1.0f, dt);
    EXPECT_NEAR (hz, std::sqrt (220.0 * 440.0), 0.05);
    // The ten extra steps absorb rounding in the summed float progress, which then stops at
    // exactly 1.
    for (int i = 0; i < 24010; ++i)
        hz = advanceGlide (v, 1.0f, dt);
    EXPECT_EQ (v.glideProgress, 1.0f);
    EXPECT_EQ (advanceGlide (v, 1.0f, dt), 440.0);

    // Turning glide off jumps to the target but keeps the progress.
    v.glideProgress = 0.25f;
    EXPECT_EQ (advanceGlide (v, 0.0f, dt), 440.0);
    EXPECT_EQ (v.glideProgress, 0.25f);
}

TEST (VoiceFrequency, CombinesDetuneLfoAndEnvelope)
{
    Voice v;
    v.note = 69;
    v.targetHz = 440.0;
    v.pitchEnvLevel = 0.5f;
    // In order: no note detune, 100 cents of detune, 24 semitones of pitch envelope, glide off and
    // a wheel factor of 1. At envelope level 0.5 the 24 semitones become 12, a factor of 2.
    const PitchSettings s { noteDetune (69, 0.0f), detuneFactor (100.0f), 24.0f, 0.0f, 1.0 };
    // 1.5 stands in the place of the LFO multiplier; the product is about 1398.5 Hz.
    const double w = voiceFrequency (v, 1.5, s, 1.0f / 44100.0f);
    EXPECT_NEAR (w, 440.0 * std::pow (2.0, 1.0 / 12.0) * 1.5 * 2.0, 1.0e-9);

    // The pitch wheel's factor multiplies the rest; a factor of exactly 1 changes no bit.
    Voice bent = v;
    const PitchSettings withBend { s.noteDetuneFactor, s.detuneFactor, s.pitchEnvAmt, s.glideSeconds,
                                   std::pow (2.0, 2.0 / 12.0) };
    EXPECT_NEAR (voiceFrequency (bent, 1.5, withBend, 1.0f / 44100.0f), w * std::pow (2.0, 2.0 / 12.0), 1.0e-9);
}
