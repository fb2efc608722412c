#include "engine/voice/VoiceEngine.h"

#include "engine/dsp/FilterCutoff.h"
#include "engine/dsp/Lfo.h"
#include "engine/voice/Modulation.h"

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

    const auto viewOf = [this] (const WavetableTable* table)
    {
        SlotView view;
        view.table = table;
        view.loaded = table != nullptr;
        view.numFrames = table != nullptr ? table->numFrames : 0;
        view.lastFrame = static_cast<float> (view.numFrames > 0 ? view.numFrames - 1 : 0);
        view.cycleSize = table != nullptr ? table->cycleSize : 0;
        view.gritSteps = gritSteps (view.cycleSize, settings.gritFactor);
        return view;
    };
    slotA = viewOf (context.tableA);
    slotB = viewOf (context.tableB);

    prepareVoiceBlocks();
    renderSamples (left, right, n);
}

} // namespace vorzel
