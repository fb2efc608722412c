#include "engine/TesselAudioProcessor.h"

#include "engine/FilterSection.h"
#include "engine/Modulation.h"
#include "engine/VoiceParams.h"

using namespace vorzel;

TesselAudioProcessor::TesselAudioProcessor() :
    juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    apvts (*this, nullptr, "Parameters", createParameterLayout())
{
    for (auto& p : evoPointsA)
        p.store (0.0f);
    for (auto& p : evoPointsB)
        p.store (0.0f);

    chorus.clear();

    // Initial fill of the curve arrays from their point parameters.
    syncEvolutionPoints();

    for (const auto& row : namedParamSpecs())
        params[static_cast<size_t> (row.param)] = apvts.getRawParameterValue (row.id);

    evoLfoPhases.fill (0.0);
    posLfoPhases.fill (0.0);

    for (int k = 0; k < numCurvePoints; ++k)
    {
        apvts.addParameterListener (curvePointId (k, false), this);
        apvts.addParameterListener (curvePointId (k, true), this);
    }
}

TesselAudioProcessor::~TesselAudioProcessor()
{
    for (int k = 0; k < numCurvePoints; ++k)
    {
        apvts.removeParameterListener (curvePointId (k, false), this);
        apvts.removeParameterListener (curvePointId (k, true), this);
    }
}

bool TesselAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.inputBuses.isEmpty() && layouts.outputBuses.size() == 1
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void TesselAudioProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;

    outputGain.reset (sampleRate, 0.05);
    outputGain.setCurrentAndTargetValue (param (Param::gain));

    pitchLfoPhase = 0.0;
    filterLfoPhase = 0.0;
    clearState (globalFilter);
    chorus.clear();

    reverb.reset();
    updateReverb (param (Param::reverbSize), param (Param::reverbDamp), param (Param::reverbWet));

    voiceStopRequested.store (false);
    voiceParamDerivation.reset();
    resetVoices();
}

void TesselAudioProcessor::updateReverb (float size, float damping, float wet)
{
    reverb.setParameters (makeReverbParameters (size, damping, wet));
}

void TesselAudioProcessor::updateFilterLfo (int numSamples, float lfoRate) noexcept
{
    filterLfoValue = advanceFilterLfo (filterLfoPhase, numSamples, lfoRate, currentSampleRate);
}

void TesselAudioProcessor::updateGlobalCutoff (float freq, float q, float envAmt, float lfoDepth) noexcept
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

    const float f = globalCutoff (cutoffOctaves (lfoDepth, filterLfoValue, envAmt, env), freq);
    setLowpass (globalFilter, f, std::max (q, 0.1f), currentSampleRate);
}

void TesselAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    // A wavetable load on another thread asked for every voice to stop.
    if (voiceStopRequested.exchange (false))
        killAllVoices();

    // Channel messages are at most three bytes; longer events (system exclusive) are ignored without
    // building a message, which would allocate for them.
    for (const auto event : midi)
        if (event.numBytes <= 3)
            handleMidiMessage (event.getMessage());

    if (! isSlotLoaded (0) && ! isSlotLoaded (1))
        return;

    if (buffer.getNumChannels() < 2)
        return;

    const int n = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    outputGain.setTargetValue (param (Param::gain));

    const float pitchLFORate = param (Param::pitchLFORate);
    const float pitchLFO = param (Param::pitchLFO);
    const float posLFORate = param (Param::posLFORate);
    const float filterFreq = param (Param::filterFreq);
    const float filterQ = param (Param::filterQ);
    const float filterEnvAmt = param (Param::filterEnvAmt);
    const float filterLFODep = param (Param::filterLFODep);
    const float chorusRate = param (Param::chorusRate);
    const float chorusDepth = param (Param::chorusDepth);
    const float reverbSize = param (Param::reverbSize);
    const float reverbDamp = param (Param::reverbDamp);
    const float reverbWet = param (Param::reverbWet);

    updateReverb (reverbSize, reverbDamp, reverbWet);

    const double pitchLfoMultiplier = advancePitchLfo (pitchLfoPhase, n, pitchLFORate, pitchLFO, currentSampleRate);
    updateFilterLfo (n, posLFORate);

    for (const auto& v : voices)
    {
        if (v.active)
        {
            publishedScanPosition.store (static_cast<float> (v.scanPosition));
            activeSlot.store (param (Param::oscMix) > 0.5f ? 1 : 0);
            break;
        }
    }

    updateGlobalCutoff (filterFreq, filterQ, filterEnvAmt, filterLFODep);

    const float noiseLevel = param (Param::noiseLevel);

    VoiceParams vp {};
    vp.filterFreq = filterFreq;
    vp.filterQ = filterQ;
    vp.filterEnvAmt = filterEnvAmt;
    vp.filterLFODep = filterLFODep;

    for (int i = 0; i < n; ++i)
    {
        readVoiceParams (vp);

        float busL = 0.0f;
        float busR = 0.0f;
        for (int v = 0; v < numVoices; ++v)
        {
            auto& voice = voices[static_cast<size_t> (v)];
            if (! voice.active)
                continue; // an inactive voice adds exactly 0
            const auto s = renderVoice (voice, v, pitchLfoMultiplier, vp);
            busL += s.left;
            busR += s.right;
        }

        if (noiseLevel > 0.0f)
        {
            busL += (2.0f * random.uniform() - 1.0f) * noiseLevel * 0.25f;
            busR += (2.0f * random.uniform() - 1.0f) * noiseLevel * 0.25f;
        }

        busL = softClip (busL);
        busR = softClip (busR);

        if (vp.filterPerVoice < 0.5f)
        {
            busL = processLeft (globalFilter, busL);
            busR = processRight (globalFilter, busR);
        }

        const float g = outputGain.getNextValue();
        left[i] = g * busL;
        right[i] = g * busR;
    }

    if (chorusDepth > 0.001f)
        chorus.processChorus (left, right, n, chorusRate, chorusDepth, currentSampleRate);

    reverb.processStereo (left, right, n);
}

void TesselAudioProcessor::readVoiceParams (VoiceParams& vp) noexcept
{
    vp.attack = param (Param::attack);
    vp.decay = param (Param::decay);
    vp.sustain = param (Param::sustain);
    vp.release = param (Param::release);
    vp.attack2 = param (Param::attack2);
    vp.decay2 = param (Param::decay2);
    vp.sustain2 = param (Param::sustain2);
    vp.release2 = param (Param::release2);
    vp.filterAtt = param (Param::filterAtt);
    vp.filterDec = param (Param::filterDec);
    vp.filterSus = param (Param::filterSus);
    vp.filterRel = param (Param::filterRel);
    vp.pitchEnvAmt = param (Param::pitchEnvAmt);
    vp.pitchEnvDec = param (Param::pitchEnvDec);
    vp.detune = param (Param::detune);
    vp.uniDetune = param (Param::uniDetune);
    vp.glide = param (Param::glide);
    vp.evoTime = param (Param::evoTime);
    vp.scanStyle = param (Param::scanStyle);
    vp.evoStepped = param (Param::evoStepped);
    vp.evoSteppedB = param (Param::evoSteppedB);
    vp.evoLFORate = param (Param::evoLFORate);
    vp.evoLFODepth = param (Param::evoLFODepth);
    vp.posLFORate = param (Param::posLFORate);
    vp.posLFODepth = param (Param::posLFODepth);
    vp.jumpProb = param (Param::jumpProb);
    vp.octaveA = param (Param::octaveA);
    vp.octaveB = param (Param::octaveB);
    vp.spread = param (Param::spread);
    vp.grit = param (Param::grit);
    vp.bitCrush = param (Param::bitCrush);
    vp.stereoPhase = param (Param::stereoPhase);
    vp.stereoWidth = param (Param::stereoWidth);
    vp.frameInterp = param (Param::frameInterp);
    vp.ringMod = param (Param::ringMod);
    vp.oscMix = param (Param::oscMix);
    vp.filterPerVoice = param (Param::filterPerVoice);
    voiceParamDerivation.derive (vp, 1.0f / static_cast<float> (currentSampleRate));
}
