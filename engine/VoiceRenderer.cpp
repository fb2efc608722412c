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
                             bool interpolate, float bits, float width) noexcept
{
    if (! loaded)
        return {};

    const int numFrames = slot.numFrames.load();
    const float fi = static_cast<float> (numFrames > 0 ? numFrames - 1 : 0) * framePos;

    float first, second;
    {
        const juce::ScopedLock sl (slot.lock);
        first = crushSample (readSample (slot, fi, firstPhase, interpolate), bits);
        second = crushSample (readSample (slot, fi, secondPhase, interpolate), bits);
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
    tickEnvelope (v.ampEnvA, std::max (p.attack, 0.001f), std::max (p.decay, 0.001f), p.sustain, std::max (p.release, 0.001f), dt);
    tickEnvelope (v.ampEnvB, std::max (p.attack2, 0.001f), std::max (p.decay2, 0.001f), p.sustain2, std::max (p.release2, 0.001f), dt);
    if (v.ampEnvA.stage == EnvelopeStage::Idle && v.ampEnvB.stage == EnvelopeStage::Idle)
    {
        v.active = false;
        return {};
    }

    tickEnvelope (v.filterEnv, std::max (p.filterAtt, 0.001f), std::max (p.filterDec, 0.001f), p.filterSus, std::max (p.filterRel, 0.001f), dt);
    tickPitchEnvelope (v, p.pitchEnvDec, dt);

    const auto idx = static_cast<size_t> (voiceIndex);
    const float evoLfo = advanceVoiceLfo (evoLfoPhases[idx], p.evoLFORate, sampleRate);
    const float posLfo = advanceVoiceLfo (posLfoPhases[idx], p.posLFORate, sampleRate);

    if (! v.scanHeld)
        advanceScan (v, p.evoTime, p.scanStyle, sampleRate);

    const float scan = static_cast<float> (v.scanPosition);
    const float posA = std::clamp (curveValueOf (evoPointsA, scan, p.evoStepped > 0.5f) + p.evoLFODepth * evoLfo * 0.5f, 0.0f, 1.0f);
    const float posB = std::clamp (curveValueOf (evoPointsB, scan, p.evoSteppedB > 0.5f) + p.evoLFODepth * evoLfo * 0.5f, 0.0f, 1.0f);

    // Frequency and phase advance; a wrap of oscillator A may trigger a random jump.
    const double w = voiceFrequency (v, pitchLfoMultiplier, { p.detune, p.uniDetune, p.pitchEnvAmt, p.glide }, dt);
    const double spread = static_cast<double> (p.spread);
    v.phaseA = v.phaseA + std::pow (2.0, static_cast<double> (std::round (p.octaveA))) * std::pow (2.0, -spread / 2400.0) * w / sampleRate;
    v.phaseB = v.phaseB + std::pow (2.0, static_cast<double> (std::round (p.octaveB))) * std::pow (2.0, spread / 2400.0) * w / sampleRate;

    if (v.phaseA >= 1.0)
    {
        v.phaseA = v.phaseA - 1.0;
        if (p.jumpProb > 0.0f)
        {
            const float u1 = random.uniform();
            if (p.jumpProb * 0.5f > u1)
            {
                const float u2 = random.uniform();
                v.jumpOffset = u2 - posA;
            }
        }
    }
    if (v.phaseB >= 1.0)
        v.phaseB = v.phaseB - 1.0;

    const float posLfoShift = p.posLFODepth * posLfo * 0.5f;
    const float fA = wrap01 (posA + v.jumpOffset + v.velocityOffset + posLfoShift);
    const float fB = wrap01 (posB + v.jumpOffset + v.velocityOffset + posLfoShift);

    // Read phases: grit quantises them, the stored phases stay untouched.
    auto& slotA = wavetableSlots[0];
    auto& slotB = wavetableSlots[1];
    double pA = v.phaseA;
    double pB = v.phaseB;
    if (p.grit > 0.0f)
    {
        const float g = std::pow (1.0f - p.grit, 3.0f);
        pA = gritPhase (pA, slotA.cycleSize.load(), g);
        pB = gritPhase (pB, slotB.cycleSize.load(), g);
    }
    pA = wrapPhase (pA);
    pB = wrapPhase (pB);

    double pBo = std::fmod (static_cast<double> (p.stereoPhase) + pB, 1.0);
    if (pBo < 0.0)
        pBo = pBo + 1.0;

    const bool interpolate = p.frameInterp > 0.5f;
    const bool loadedA = slotA.loaded.load();
    const bool loadedB = slotB.loaded.load();

    const auto a = readOscillator (slotA, loadedA, fA, pA, std::fmod (static_cast<double> (p.stereoPhase) + pA, 1.0),
                                   interpolate, p.bitCrush, p.stereoWidth);
    const auto b = readOscillator (slotB, loadedB, fB, pBo, pB, interpolate, p.bitCrush, p.stereoWidth);

    // Ring modulation and A/B mix under the amplitude envelopes.
    const OscillatorOutput oscA { a, loadedA, static_cast<float> (pA), v.velocity * v.ampEnvA.level };
    const OscillatorOutput oscB { b, loadedB, static_cast<float> (pBo), v.velocity * v.ampEnvB.level };
    StereoSample out = ringModAndMix (oscA, oscB, p.ringMod, p.oscMix);

    if (p.filterPerVoice > 0.5f)
    {
        const float octaves = cutoffOctaves (p.filterLFODep, filterLfoValue, p.filterEnvAmt, v.filterEnv.level);
        const float f = voiceCutoff (octaves, v.velocity, p.filterFreq);
        setLowpass (v.filter, f, std::max (p.filterQ, 0.1f), sampleRate);
        out.left = processLeft (v.filter, out.left);
        out.right = processRight (v.filter, out.right);
    }

    return out;
}
