#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/Curve.h"
#include "engine/dsp/FilterCutoff.h"
#include "engine/dsp/Lfo.h"
#include "engine/voice/Modulation.h"
#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceEngine.h"
#include "engine/voice/lanes/LaneDispatch.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

VORZEL_ALWAYS_INLINE StereoSample VoiceEngine::readOscillator (const SlotView& view, const RenderContext& context, float framePos,
                                                               double firstPhase, double secondPhase) noexcept
{
    const auto& settings = context.settings;
    if (! view.loaded)
        return {};

    const float fi = view.lastFrame * framePos;
    const auto frames = framePairAt (*view.table, fi);
    const float first = context.crush.crush (readFramePair (*view.table, frames, firstPhase, settings.interpolate));
    // Without a stereo phase offset both reads are the same read x, and the pair is worked out without arithmetic
    // on x: its mid (x + x) / 2 is x (a table sample is within [-1, 1], so nothing overflows) and its side
    // (x - x) / 2 * width is +0 * width, worked out once per block.
    if (secondPhase == firstPhase)
        return { first + settings.sameReadSide, first - settings.sameReadSide };
    const float second = context.crush.crush (readFramePair (*view.table, frames, secondPhase, settings.interpolate));
    return stereoPair (first, second, settings.stereoWidth);
}

VORZEL_ALWAYS_INLINE StereoSample VoiceEngine::renderVoice (Voice& v, const VoiceBlockState& block,
                                                            const RenderContext& context) noexcept
{
    const auto& s = context.settings;
    const auto& slotA = context.slotA;
    const auto& slotB = context.slotB;

    // Envelopes; the voice ends once both amplitude envelopes are idle.
    tickEnvelope (v.ampEnvA, s.ampEnvA);
    tickEnvelope (v.ampEnvB, s.ampEnvB);
    if (v.ampEnvA.stage == EnvelopeStage::Idle && v.ampEnvB.stage == EnvelopeStage::Idle)
    {
        v.active = false;
        return {};
    }

    tickEnvelope (v.filterEnv, s.filterEnv);
    tickPitchEnvelope (v, s.pitchEnvFactor);

    // An LFO whose depth is 0 only moves its phase: its value could only ever be multiplied by 0.
    float evoLfo = 0.0f;
    float posLfo = 0.0f;
    if (s.evoLFODepth != 0.0f)
        evoLfo = advanceVoiceLfo (v.evoLfoPhase, s.evoLfoIncrement);
    else
        advanceVoiceLfoPhase (v.evoLfoPhase, s.evoLfoIncrement);
    if (s.posLFODepth != 0.0f)
        posLfo = advanceVoiceLfo (v.posLfoPhase, s.posLfoIncrement);
    else
        advanceVoiceLfoPhase (v.posLfoPhase, s.posLfoIncrement);

    if (! v.scanHeld)
        advanceScan (v, s.scanIncrement, s.scanStyle);

    const CurvePosition at (static_cast<float> (v.scanPosition));
    const float evoShift = s.evoLFODepth * evoLfo * 0.5f;
    const float posA = std::clamp (at.valueOf (context.curveA, s.steppedA) + evoShift, 0.0f, 1.0f);
    const float posB = std::clamp (at.valueOf (context.curveB, s.steppedB) + evoShift, 0.0f, 1.0f);

    // Frequency and phase advance; a wrap of oscillator A may trigger a random jump.
    double incrementA = block.incrementA;
    double incrementB = block.incrementB;
    if (! block.steadyPitch)
    {
        const PitchSettings pitch { v.caches.noteDetune.get (v.note, s.uniDetune, noteDetune), s.detuneFactor, s.pitchEnvAmt,
                                    s.glide, s.pitchBendMultiplier };
        const double w = voiceFrequency (v, s.pitchLfoMultiplier, pitch, s.dt);
        incrementA = s.octaveSpreadA * w / sampleRate;
        incrementB = s.octaveSpreadB * w / sampleRate;
    }
    v.phaseA = v.phaseA + incrementA;
    v.phaseB = v.phaseB + incrementB;

    if (v.phaseA >= 1.0)
    {
        v.phaseA = v.phaseA - 1.0;
        if (s.jumpProb > 0.0f)
        {
            const float u1 = random.uniform();
            if (s.jumpProb * 0.5f > u1)
            {
                const float u2 = random.uniform();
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

    const float posLfoShift = s.posLFODepth * posLfo * 0.5f;
    const float fA = wrap01 (posA + v.jumpOffset + v.velocityOffset + posLfoShift);
    const float fB = wrap01 (posB + v.jumpOffset + v.velocityOffset + posLfoShift);

    // Read phases: grit quantises them, the stored phases stay untouched.
    double pA = v.phaseA;
    double pB = v.phaseB;
    if (s.grit > 0.0f)
    {
        pA = gritPhaseWithSteps (pA, slotA.gritSteps);
        pB = gritPhaseWithSteps (pB, slotB.gritSteps);
    }
    pA = wrapPhase (pA);
    pB = wrapPhase (pB);

    // The stereo phase offset. Without one (0, the default) the offset phases are the phases themselves: adding 0 and
    // taking the remainder by 1 changes no phase here, as the phases are never -0 and are within [0, 1) (or NaN).
    double pAo = pA;
    double pBo = pB;
    if (! s.noStereoPhase)
    {
        pAo = unitRemainder (static_cast<double> (s.stereoPhase) + pA);
        pBo = unitRemainder (static_cast<double> (s.stereoPhase) + pB);
        if (pBo < 0.0)
            pBo = pBo + 1.0;
    }

    const auto a = readOscillator (slotA, context, fA, pA, pAo);
    const auto b = readOscillator (slotB, context, fB, pBo, pB);

    // Ring modulation and A/B mix under the amplitude envelopes.
    const OscillatorOutput oscA { a, slotA.loaded, static_cast<float> (pA), v.velocity * v.ampEnvA.level };
    const OscillatorOutput oscB { b, slotB.loaded, static_cast<float> (pBo), v.velocity * v.ampEnvB.level };
    StereoSample out = ringModAndMix (oscA, oscB, s.ringMix);

    if (s.filterPerVoice)
    {
        // The cutoff and the coefficients follow the filter envelope; while it holds still they are kept.
        auto& c = v.caches;
        const float octaves = cutoffOctaves (s.filterLFODep, s.filterLfoValue, s.filterEnvAmt, v.filterEnv.level);
        const float cutoff = c.cutoff.get (octaves, v.velocity, s.filterFreq, voiceCutoff);
        if (c.filterDesign.changed (cutoff, s.lowpassQ, sampleRate))
            setLowpass (v.filter, cutoff, s.lowpassQ, sampleRate);
        out = processStereo (v.filter, out);
    }

    return out;
}

void VoiceEngine::renderSamples (float* __restrict left, float* __restrict right, int n) noexcept
{
    // The lanes where they are faster: compiled for AVX2, on a processor that has it. Without AVX2 the voices go one
    // by one (the SSE2 lanes give the same bits but are slower than this path there).
    if (voicePath == VoicePath::lanes && processorHasAvx2() && lanesCanRender())
    {
        renderSamplesInLanesAvx2 (left, right, n);
        return;
    }
    if (voicePath == VoicePath::sseLanes && lanesCanRender())
    {
        renderSamplesInLanesSse2 (left, right, n);
        return;
    }

    crushTable.setSteps (settings.crushSteps);
    const RenderContext context { settings, slotA, slotB, curveA, curveB, crushTable };
    const auto& s = context.settings;

    if (s.jumpProb > 0.0f)
    {
        // Random jumps draw from the generator in sample order, voice after voice, and each sample's noise draws
        // follow its voices' draws: render sample by sample.
        for (int i = 0; i < n; ++i)
        {
            StereoSample bus;
            for (size_t v = 0; v < voices.size(); ++v)
            {
                auto& voice = voices[v];
                if (! voice.active)
                    continue; // an inactive voice adds exactly 0
                const auto out = renderVoice (voice, voiceBlocks[v], context);
                bus.left += out.left;
                bus.right += out.right;
            }
            bus = busSample (bus);
            left[i] = bus.left;
            right[i] = bus.right;
        }
        return;
    }

    // Without jumps no voice draws a random number, so each voice can render its whole block in one go; each
    // sample's sum still adds the voices in index order, starting from 0.
    std::fill (left, left + n, 0.0f);
    std::fill (right, right + n, 0.0f);
    for (size_t v = 0; v < voices.size(); ++v)
    {
        auto& voice = voices[v];
        const auto& block = voiceBlocks[v];
        for (int i = 0; i < n && voice.active; ++i)
        {
            const auto out = renderVoice (voice, block, context);
            left[i] += out.left;
            right[i] += out.right;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        const auto bus = busSample ({ left[i], right[i] });
        left[i] = bus.left;
        right[i] = bus.right;
    }
}

} // namespace vorzel
