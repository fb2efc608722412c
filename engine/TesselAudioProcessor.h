#pragma once

#include "engine/Parameters.h"
#include "engine/dsp/OutputEffects.h"
#include "engine/dsp/Reverb.h"
#include "engine/voice/EngineParameters.h"
#include "engine/voice/VoiceEngine.h"
#include "engine/wavetable/WavetableSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The synthesizer as the framework sees it: parameters, wavetable slots, evolution curves, state and presets,
    and the output stages. Each block it hands the voice engine the block's parameter values, the slots and
    the curves, then applies the output gain, chorus and reverb. */
class TesselAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    TesselAudioProcessor();
    ~TesselAudioProcessor() override;

    //==============================================================================
    // Framework answers
    const juce::String getName() const override { return "TesselEngine"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 2.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // Wavetables
    /** Loads the first channel of an audio file into a slot, cut into frames of the requested size.
        Returns true when the slot took the new table; on failure slot and voices stay as they were. */
    bool loadWavetable (const juce::File& file, int requestedCycleSize, int slot);
    bool isSlotLoaded (int slot) const;
    int getSlotNumFrames (int slot) const;
    int getSlotCycleSize (int slot) const;
    juce::String getSlotFileName (int slot) const;
    float getSlotSample (int slot, float framePosition, double phase) const;
    /** A copy of a slot's frames, taken under its lock. */
    std::vector<std::vector<float>> getSlotFrames (int slot) const;

    //==============================================================================
    // Evolution curves
    float curveValue (float x, bool curveB) const noexcept;
    void setEvolutionPoint (int index, float value, bool curveB);
    void syncEvolutionPoints();
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // State and presets
    static std::unique_ptr<juce::XmlElement> createStateXml (juce::AudioProcessorValueTreeState& tree, int activeSlotValue,
                                                             const juce::String& pathA, int cycleSizeA, const juce::String& pathB,
                                                             int cycleSizeB);
    /** Applies a VorzelState element. Returns false (and changes nothing) when it is unusable. */
    bool restoreStateFromXml (const juce::XmlElement& root);
    bool savePresetFile (const juce::File& file);
    bool loadPresetFile (const juce::File& file);
    static juce::File getPresetFolder();

    //==============================================================================
    // For tests and tools
    /** Applies one MIDI message now, with the parameters' present values, as the next block would. */
    void handleMidiMessage (const juce::MidiMessage& message);
    /** The voices and the block-rate modulation, read-only. */
    const vorzel::VoiceEngine& getVoiceEngine() const noexcept { return voiceEngine; }
    double getCurrentSampleRate() const noexcept { return currentSampleRate; }
    float getParamValue (vorzel::Param p) const noexcept { return params[static_cast<size_t> (p)]->load(); }

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;
    std::atomic<int> activeSlot { 0 };
    vorzel::AtomicCurve evoPointsA;
    vorzel::AtomicCurve evoPointsB;
    std::atomic<float> publishedScanPosition { 0.0f };

private:
    float param (vorzel::Param p) const noexcept { return params[static_cast<size_t> (p)]->load (std::memory_order_relaxed); }
    vorzel::EngineParameters readEngineParameters() const noexcept;
    void updateReverb (float size, float damping, float wet);
    void gatherState (juce::String& pathA, int& cycleA, juce::String& pathB, int& cycleB) const;

    std::array<vorzel::WavetableSlot, 2> wavetableSlots;
    vorzel::VoiceEngine voiceEngine;
    double currentSampleRate = 44100.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
    vorzel::Chorus chorus;
    vorzel::Reverb reverb;
    std::array<std::atomic<float>*, vorzel::numNamedParams> params {};
    std::atomic<bool> voiceStopRequested { false }; // raised by a successful load, honoured by the next block

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselAudioProcessor)
};
