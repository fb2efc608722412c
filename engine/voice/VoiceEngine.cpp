#include "engine/voice/VoiceEngine.h"

#include "engine/dsp/FilterCutoff.h"
#include "engine/dsp/Lfo.h"
#include "engine/voice/Modulation.h"
#include "engine/voice/RenderVoices.h"

#include <algorithm>

namespace vorzel
{

void VoiceEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    pitchLfoPhase = 0.0;
    filterLfoPhase = 0.0;
    settings.filterLfoValue = 0.0f;
    clearState (globalFilter);
    cleanClip.reset();
    pedalDown = false;
    pitchWheel = pitchWheelCentre;
    resetVoices();
}

const Voice* VoiceEngine::firstActiveVoice() const noexcept
{
    for (const auto& v : voices)
        if (v.active)
            return &v;
    return nullptr;
}

void VoiceEngine::updateGlobalCutoff() noexcept
{
    // Mean filter-envelope level of the sounding voices, as the previous block and this block's MIDI left them.
    float sum = 0.0f;
    int count = 0;
    for (const auto& v : voices)
    {
        if (v.active)
        {
            sum += v.filterEnv.level;
            ++count;
        }
    }
    const float env = count > 0 ? sum / static_cast<float> (count) : 0.0f;

    const auto& s = settings;
    const float f = globalCutoff (cutoffOctaves (s.filterLFODep, s.filterLfoValue, s.filterEnvAmt, env), s.filterFreq);
    setLowpass (globalFilter, f, s.lowpassQ, sampleRate);
}

void VoiceEngine::prepareVoiceBlocks() noexcept
{
    // A voice that neither glides nor follows its pitch envelope keeps one frequency for the whole block, so its
    // phase increments are worked out once, with exactly the operations the per-sample path would do.
    const auto& s = settings;
    for (size_t i = 0; i < voices.size(); ++i)
    {
        auto& v = voices[i];
        auto& b = voiceBlocks[i];

        b.steadyPitch = v.active && ! isGliding (v, s.glide) && (s.pitchEnvAmt == 0.0f || v.pitchEnvDone);
        if (! b.steadyPitch)
            continue;

        const PitchSettings pitch { v.caches.noteDetune.get (v.note, s.uniDetune, noteDetune), s.detuneFactor, s.pitchEnvAmt,
                                    s.glide, s.pitchBendMultiplier };
        const double w = voiceFrequency (v, s.pitchLfoMultiplier, pitch, s.dt);
        b.incrementA = s.octaveSpreadA * w / sampleRate;
        b.incrementB = s.octaveSpreadB * w / sampleRate;
    }
}

void VoiceEngine::renderBlock (const VoiceEngineContext& context, const EngineParameters& params, float* left, float* right,
                               int n)
{
    derivation.derive (settings, params, sampleRate);
    settings.pitchLfoMultiplier =
        advancePitchLfo (pitchLfoPhase, n, params[Param::pitchLFORate], params[Param::pitchLFO], sampleRate);
    settings.pitchBendMultiplier = pitchBendMultiplier (pitchWheel, pitchBendRange);
    // Deliberate: the filter LFO runs at the position LFO's rate (it has no rate of its own); stored sounds rely on it.
    settings.filterLfoValue = advanceFilterLfo (filterLfoPhase, n, params[Param::posLFORate], sampleRate);
    updateGlobalCutoff();

    for (int k = 0; k < numCurvePoints; ++k)
    {
        curveA[static_cast<size_t> (k)] = context.curveA[static_cast<size_t> (k)].load (std::memory_order_relaxed);
        curveB[static_cast<size_t> (k)] = context.curveB[static_cast<size_t> (k)].load (std::memory_order_relaxed);
    }

    const auto viewOf = [this] (const WavetableTable* table, const BandLimitedTable* copies)
    {
        const int numFrames = table != nullptr ? table->numFrames : 0;
        const int cycleSize = table != nullptr ? table->cycleSize : 0;
        SlotView view;
        view.table = table;
        view.loaded = table != nullptr;
        view.lastFrame = static_cast<float> (numFrames > 0 ? numFrames - 1 : 0);
        view.gritSteps = gritSteps (cycleSize, settings.gritFactor);
        view.bandLimited = bandLimited ? copies : nullptr;
        return view;
    };
    slotA = viewOf (context.tableA, context.bandLimitedA);
    slotB = viewOf (context.tableB, context.bandLimitedB);

    prepareVoiceBlocks();
    renderSamples (left, right, n);
}

bool VoiceEngine::lanesCanRender() const noexcept
{
    if (slotA.bandLimited != nullptr || slotB.bandLimited != nullptr)
        return false; // band-limited playback goes voice by voice
    int sounding = 0;
    for (size_t v = 0; v < voices.size(); ++v)
    {
        if (! voices[v].active)
            continue;
        if (! voiceBlocks[v].steadyPitch)
            return false; // a glide or a pitch envelope moves its frequency sample by sample
        ++sounding;
    }
    return sounding > 1;
}

void VoiceEngine::renderSamples (float* __restrict left, float* __restrict right, int n) noexcept
{
    crushTable.setSteps (settings.crushSteps);
    RenderContext context { settings, slotA,        slotB,
                            curveA,   curveB,       crushTable,
                            random,   globalFilter, bandLimited ? &cleanClip : nullptr };

    // The lanes where they are faster: compiled for AVX2, on a processor that has it. Without AVX2 the voices go one
    // by one (the SSE2 lanes give the same bits but are slower than this path there).
    const bool avx2Lanes = voicePath == VoicePath::lanes && processorHasAvx2();
    if ((avx2Lanes || voicePath == VoicePath::sseLanes) && lanesCanRender())
    {
        ++laneBlocks;
        if (avx2Lanes)
            lanes::renderVoicesInLanesAvx2 (voices, voiceBlocks, context, left, right, n);
        else
            lanes::renderVoicesInLanesSse2 (voices, voiceBlocks, context, left, right, n);
        return;
    }
    renderVoicesOneByOne (voices, voiceBlocks, context, left, right, n);
}

} // namespace vorzel
