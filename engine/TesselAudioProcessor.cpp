#include "engine/TesselAudioProcessor.h"
#include "engine/dsp/Curve.h"

using namespace vorzel;

TesselAudioProcessor::TesselAudioProcessor() :
    juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    apvts (*this, nullptr, "Parameters", createParameterLayout())
{
    chorus.clear();

    for (const auto& row : namedParamSpecs())
        params[static_cast<size_t> (row.param)] = apvts.getRawParameterValue (row.id);

    for (int k = 0; k < numCurvePoints; ++k)
    {
        apvts.addParameterListener (curvePointId (k, false), this);
        apvts.addParameterListener (curvePointId (k, true), this);
    }
}

TesselAudioProcessor::~TesselAudioProcessor()
{
    wavetableSlots.finishBackgroundWork(); // a load still decoding ends before anything it touches goes
    for (int k = 0; k < numCurvePoints; ++k)
    {
        apvts.removeParameterListener (curvePointId (k, false), this);
        apvts.removeParameterListener (curvePointId (k, true), this);
    }
}

float TesselAudioProcessor::curveValue (float x, bool curveB) const noexcept
{
    const bool stepped = param (curveB ? Param::evoSteppedB : Param::evoStepped) > 0.5f;
    return curveValueOf (curveB ? evoPointsB : evoPointsA, x, stepped);
}

void TesselAudioProcessor::setEvolutionPoint (int index, float value, bool curveB)
{
    evolutionCurves.setPoint (index, value, curveB);
}

void TesselAudioProcessor::syncEvolutionPoints()
{
    evolutionCurves.syncFromParameters();
}

void TesselAudioProcessor::beginEvolutionGesture (bool curveB)
{
    evolutionCurves.beginGesture (curveB);
}

void TesselAudioProcessor::endEvolutionGesture (bool curveB)
{
    evolutionCurves.endGesture (curveB);
}

void TesselAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    evolutionCurves.parameterChanged (parameterID, newValue);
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

    chorus.clear();
    reverb.reset();
    updateReverb (param (Param::reverbSize), param (Param::reverbDamp), param (Param::reverbWet));

    voiceStopRequested.store (false);
    voiceEngine.prepare (sampleRate);
}

void TesselAudioProcessor::updateReverb (float size, float damping, float wet)
{
    reverb.setParameters (makeReverbParameters (size, damping, wet));
}

EngineParameters TesselAudioProcessor::readEngineParameters() const noexcept
{
    EngineParameters values;
    for (size_t i = 0; i < params.size(); ++i)
        values.values[i] = params[i]->load (std::memory_order_relaxed);
    return values;
}

void TesselAudioProcessor::handleMidiMessage (const juce::MidiMessage& message)
{
    voiceEngine.handleMidiMessage (message, readEngineParameters());
}

void TesselAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    // A wavetable load on another thread asked for every voice to stop.
    if (voiceStopRequested.exchange (false))
        voiceEngine.killAllVoices();

    // Every parameter is read once for the whole block: a value moved meanwhile takes effect at the next block.
    const auto values = readEngineParameters();

    // Channel messages are at most three bytes; longer events (system exclusive) are ignored without
    // building a message, which would allocate for them.
    for (const auto event : midi)
        if (event.numBytes <= 3)
            voiceEngine.handleMidiMessage (event.getMessage(), values);

    // The tables for this block, picked up once: no lock, and nothing is freed here.
    const AudioThreadScope audioThread;
    const WavetableBank::AudioBlock tables (wavetableSlots);
    if (! tables.anyLoaded())
        return;

    if (buffer.getNumChannels() < 2)
        return;

    const int n = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    outputGain.setTargetValue (values[Param::gain]);
    updateReverb (values[Param::reverbSize], values[Param::reverbDamp], values[Param::reverbWet]);

    if (const auto* voice = voiceEngine.firstActiveVoice())
    {
        publishedScanPosition.store (static_cast<float> (voice->scanPosition));
        activeSlot.store (values[Param::oscMix] > 0.5f ? 1 : 0);
    }

    voiceEngine.renderBlock ({ tables.table (0), tables.table (1), evoPointsA, evoPointsB }, values, left, right, n);

    for (int i = 0; i < n; ++i)
    {
        const float g = outputGain.getNextValue();
        left[i] = g * left[i];
        right[i] = g * right[i];
    }

    const float chorusDepth = values[Param::chorusDepth];
    if (chorusDepth > 0.001f)
        chorus.processChorus (left, right, n, values[Param::chorusRate], chorusDepth, currentSampleRate);

    reverb.processStereo (left, right, n);
}
