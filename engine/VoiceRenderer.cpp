#include "engine/Modulation.h"
#include "engine/ScanAndCurve.h"
#include "engine/TesselAudioProcessor.h"
#include "engine/VoiceParams.h"

#include <algorithm>
#include <cmath>

using namespace vorzel;

namespace
{
StereoSample stereoPair (float first, float second, float width) noexcept
{
    const float mid = (first + second) * 0.5f;
    const float side = (first - second) * 0.5f * width;
    return { mid + side, mid - side };
}

/** Quantises a read phase to at most n steps per cycle (never fewer than 6). */
double gritPhase (double p, int cycleSize, float g) noexcept
{
    const int steps = std::max (6, static_cast<int> (static_cast<float> (std::max (6, cycleSize)) * g));
    return std::floor (steps * p) / steps;
}

double wrapPhase (double p) noexcept
{
    while (p < 0.0)
        p += 1.0;
    while (p >= 1.0)
        p -= 1.0;
    return p;
}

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
    const float r = p.ringMod;
    const float m = p.oscMix;
    const float gA = v.velocity * v.ampEnvA.level;
    const float gB = v.velocity * v.ampEnvB.level;

    const float dryL = m * gB * b.left + (1.0f - m) * gA * a.left;
    const float dryR = m * gB * b.right + (1.0f - m) * gA * a.right;

    float ringL = 0.0f;
    float ringR = 0.0f;
    if (r > 0.0f)
    {
        // An empty slot is replaced by a plain sine as the ring operand.
        const float sineA = loadedA ? 0.0f : std::sin (twoPiF * static_cast<float> (pA));
        const float sineB = loadedB ? 0.0f : std::sin (twoPiF * static_cast<float> (pBo));
        const float opAL = loadedA ? a.left : sineA;
        const float opAR = loadedA ? a.right : sineA;
        const float opBL = loadedB ? b.left : sineB;
        const float opBR = loadedB ? b.right : sineB;
        ringL = opAL * opBL;
        ringR = opAR * opBR;
    }

    const float ringGain = m * gB + (1.0f - m) * gA;
    const float boost = 1.0f + 0.41419995f * r;
    StereoSample out { (dryL * (1.0f - r) + ringL * ringGain * r) * boost,
                       (dryR * (1.0f - r) + ringR * ringGain * r) * boost };

    if (p.filterPerVoice > 0.5f)
    {
        const float e = p.filterLFODep * filterLfoValue * 3.0f + p.filterEnvAmt * v.filterEnv.level * 6.0f;
        float f = std::pow (2.0f, e) * ((v.velocity * 0.7f + 0.3f) * p.filterFreq);
        if (f < 20.0f)
            f = 20.0f;
        else
            f = std::min (f, 20000.0f);

        setLowpass (v.filter, f, std::max (p.filterQ, 0.1f), sampleRate);
        out.left = processLeft (v.filter, out.left);
        out.right = processRight (v.filter, out.right);
    }

    return out;
}
