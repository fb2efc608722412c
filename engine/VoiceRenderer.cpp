/*
 * Produces one stereo sample of one voice and moves that voice on by one sample period, so it has
 * to run once per voice for each output sample. Envelopes come first because they decide whether
 * the voice still sounds. The scan position then passes through the two evolution curves to give
 * frame positions, while the pitch advances the two phases; together these select what is read
 * from the tables. The two stereo pairs finally meet in the ring modulator and mix, with an
 * optional filter after them.
 */
#include "engine/FilterSection.h"
#include "engine/Modulation.h"
#include "engine/ScanAndCurve.h"
#include "engine/TesselAudioProcessor.h"
#include "engine/VoiceMix.h"
#include "engine/VoiceParams.h"

#include <algorithm>
#include <cmath>

using namespace vorzel;

namespace
{
/** Both reads of one oscillator under its slot's lock; silence when the slot is empty. */
StereoSample readOscillator (const WavetableSlot& slot, bool loaded, float framePos, double firstPhase, double secondPhase,
                             bool interpolate, float crushSteps, float width) noexcept
{
    if (! loaded)
        return {};

    const int numFrames = slot.numFrames.load();
    // Maps 0..1 onto the frame indices: with 64 frames, 0.5 gives 31.5, midway between frames 31
    // and 32. The count is taken before the lock, so readSample limits the indices again in case
    // the table is swapped in between.
    const float fi = static_cast<float> (numFrames > 0 ? numFrames - 1 : 0) * framePos;

    float first, second;
    {
        // One lock spans both reads, so the two channels come from the same table.
        const juce::ScopedLock sl (slot.lock);
        first = crushWithSteps (readSample (slot, fi, firstPhase, interpolate), crushSteps);
        second = crushWithSteps (readSample (slot, fi, secondPhase, interpolate), crushSteps);
    }
    return stereoPair (first, second, width);
}
} // namespace

StereoSample TesselAudioProcessor::renderVoice (Voice& v, int voiceIndex, double pitchLfoMultiplier, const VoiceParams& p)
{
    if (! v.active)
        return {};

    const double sampleRate = currentSampleRate;
    const float dt = 1.0f / static_cast<float> (sampleRate);

    // Envelopes; the voice ends once both amplitude envelopes are idle.
    tickEnvelope (v.ampEnvA, p.ampEnvA, dt);
    tickEnvelope (v.ampEnvB, p.ampEnvB, dt);
    // Both must be idle, since either oscillator may have the longer release. Later calls then
    // return silence at once.
    if (v.ampEnvA.stage == EnvelopeStage::Idle && v.ampEnvB.stage == EnvelopeStage::Idle)
    {
        v.active = false;
        return {};
    }

    // Ticked even when the per-voice filter is off, so the envelope is at the right point of the
    // note if the filter is switched on.
    tickEnvelope (v.filterEnv, p.filterEnv, dt);
    tickPitchEnvelope (v, p.pitchEnvFactor);

    // The LFO phases and detune caches live outside the Voice, so the index must stay the same for
    // a given voice.
    const auto idx = static_cast<size_t> (voiceIndex);
    const float evoLfo = advanceVoiceLfo (evoLfoPhases[idx], p.evoLFORate, sampleRate);
    const float posLfo = advanceVoiceLfo (posLfoPhases[idx], p.posLFORate, sampleRate);

    if (! v.scanHeld)
        advanceScan (v, p.evoTime, p.scanStyle, sampleRate);

    const float scan = static_cast<float> (v.scanPosition);
    // At full depth the LFO adds half its value: a curve value of 0.8 with the LFO at 1 gives 1.3,
    // which is clamped to 1.
    const float posA =
        std::clamp (curveValueOf (evoPointsA, scan, p.evoStepped > 0.5f) + p.evoLFODepth * evoLfo * 0.5f, 0.0f, 1.0f);
    const float posB =
        std::clamp (curveValueOf (evoPointsB, scan, p.evoSteppedB > 0.5f) + p.evoLFODepth * evoLfo * 0.5f, 0.0f, 1.0f);

    // Frequency and phase advance; a wrap of oscillator A may trigger a random jump.
    const PitchSettings pitch { noteDetuneCaches[idx].get (v.note, p.uniDetune), p.detuneFactor, p.pitchEnvAmt, p.glide };
    const double w = voiceFrequency (v, pitchLfoMultiplier, pitch, dt);
    v.phaseA = v.phaseA + p.octaveFactorA * p.spreadFactorA * w / sampleRate;
    v.phaseB = v.phaseB + p.octaveFactorB * p.spreadFactorB * w / sampleRate;

    if (v.phaseA >= 1.0)
    {
        v.phaseA = v.phaseA - 1.0;
        if (p.jumpProb > 0.0f)
        {
            const float u1 = random.uniform();
            // The threshold is half of jumpProb, so even a setting of 1 compares the draw with
            // 0.5.
            if (p.jumpProb * 0.5f > u1)
            {
                const float u2 = random.uniform();
                // Stored relative to posA, so A lands on u2 now and still follows its curve
                // afterwards: u2 0.9 with posA 0.3 stores 0.6.
                v.jumpOffset = u2 - posA;
            }
        }
        if (v.phaseA >= 1.0)
            v.phaseA = v.phaseA - std::floor (v.phaseA); // more than a whole cycle in one sample
    }
    if (v.phaseB >= 1.0)
    {
        v.phaseB = v.phaseB - 1.0;
        if (v.phaseB >= 1.0)
            v.phaseB = v.phaseB - std::floor (v.phaseB);
    }

    const float posLfoShift = p.posLFODepth * posLfo * 0.5f;
    // Both oscillators get the same shifts, added after the clamp above, so the sums can leave
    // 0..1 and need wrapping.
    const float fA = wrap01 (posA + v.jumpOffset + v.velocityOffset + posLfoShift);
    const float fB = wrap01 (posB + v.jumpOffset + v.velocityOffset + posLfoShift);

    // Read phases: grit quantises them, the stored phases stay untouched.
    auto& slotA = wavetableSlots[0];
    auto& slotB = wavetableSlots[1];
    double pA = v.phaseA;
    double pB = v.phaseB;
    if (p.grit > 0.0f)
    {
        pA = gritPhase (pA, slotA.cycleSize.load(), p.gritFactor);
        pB = gritPhase (pB, slotB.cycleSize.load(), p.gritFactor);
    }
    pA = wrapPhase (pA);
    pB = wrapPhase (pB);

    double pBo = std::fmod (static_cast<double> (p.stereoPhase) + pB, 1.0);
    // fmod keeps the sign of its input: a stereoPhase of -0.25 with pB 0.1 gives -0.15, brought
    // back to 0.85.
    if (pBo < 0.0)
        pBo = pBo + 1.0;

    const bool interpolate = p.frameInterp > 0.5f;
    // Read once per sample, so the table read and the ring modulator agree on whether a slot is
    // empty even if a load finishes meanwhile.
    const bool loadedA = slotA.loaded.load();
    const bool loadedB = slotB.loaded.load();

    const auto a = readOscillator (slotA, loadedA, fA, pA, std::fmod (static_cast<double> (p.stereoPhase) + pA, 1.0), interpolate,
                                   p.crushSteps, p.stereoWidth);
    // The shifted phase goes first here but second for A, so the two oscillators lean to opposite
    // sides.
    const auto b = readOscillator (slotB, loadedB, fB, pBo, pB, interpolate, p.crushSteps, p.stereoWidth);

    // Ring modulation and A/B mix under the amplitude envelopes.
    const OscillatorOutput oscA { a, loadedA, static_cast<float> (pA), v.velocity * v.ampEnvA.level };
    const OscillatorOutput oscB { b, loadedB, static_cast<float> (pBo), v.velocity * v.ampEnvB.level };
    StereoSample out = ringModAndMix (oscA, oscB, p.ringMod, p.oscMix);

    if (p.filterPerVoice > 0.5f)
    {
        const float octaves = cutoffOctaves (p.filterLFODep, filterLfoValue, p.filterEnvAmt, v.filterEnv.level);
        const float f = voiceCutoff (octaves, v.velocity, p.filterFreq);
        // Set again for every sample because the envelope keeps moving the cutoff, and before both
        // channels are processed so that they share it.
        setLowpass (v.filter, f, std::max (p.filterQ, 0.1f), sampleRate);
        out.left = processLeft (v.filter, out.left);
        out.right = processRight (v.filter, out.right);
    }

    return out;
}
