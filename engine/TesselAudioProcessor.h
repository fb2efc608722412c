#pragma once

#include "engine/LowpassCascade.h"
#include "engine/OutputEffects.h"
#include "engine/Parameters.h"
#include "engine/Modulation.h"
#include "engine/Random.h"
#include "engine/Voice.h"
#include "engine/VoiceMix.h"
#include "engine/VoiceParams.h"
#include "engine/WavetableSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The synthesizer engine: parameters, voices, wavetables, curves, filter, effects, state. */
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

    //==============================================================================
    // Notes and voices (audio thread)
    void handleMidiMessage (const juce::MidiMessage& message);
    void handleNoteOn (int note, int velocityByte);
    void handleNoteOff (int note);
    void killAllVoices();
    int chooseVoice() const;
    void startVoice (int voiceIndex, int note, int velocityByte, bool mono, double carriedPosition);
    void resetVoices();
    const vorzel::Voice& getVoice (int index) const { return voices[static_cast<size_t> (index)]; }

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
    // Read-outs for tests and tools
    double getCurrentSampleRate() const noexcept { return currentSampleRate; }
    float getFilterLfoValue() const noexcept { return filterLfoValue; }
    double getEvoLfoPhase (int voice) const noexcept { return evoLfoPhases[static_cast<size_t> (voice)]; }
    double getPosLfoPhase (int voice) const noexcept { return posLfoPhases[static_cast<size_t> (voice)]; }
    double getPitchLfoPhase() const noexcept { return pitchLfoPhase; }
    const vorzel::LowpassCascade& getGlobalFilter() const noexcept { return globalFilter; }
    float getParamValue (vorzel::Param p) const noexcept { return params[static_cast<size_t> (p)]->load(); }

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;
    std::atomic<int> activeSlot { 0 };
    std::array<std::atomic<float>, vorzel::numCurvePoints> evoPointsA;
    std::array<std::atomic<float>, vorzel::numCurvePoints> evoPointsB;
    std::atomic<float> publishedScanPosition { 0.0f };
    std::array<vorzel::WavetableSlot, 2> wavetableSlots;

private:
    float param (vorzel::Param p) const noexcept { return params[static_cast<size_t> (p)]->load (std::memory_order_relaxed); }
    vorzel::StereoSample renderVoice (vorzel::Voice& voice, int voiceIndex, double pitchLfoMultiplier,
                                      const vorzel::VoiceParams& vp);
    void readVoiceParams (vorzel::VoiceParams& vp) noexcept;
    void updateFilterLfo (int numSamples, float lfoRate) noexcept;
    void updateGlobalCutoff (float freq, float q, float envAmt, float lfoDepth) noexcept;
    void updateReverb (float size, float damping, float wet);
    void gatherState (juce::String& pathA, int& cycleA, juce::String& pathB, int& cycleB) const;

    std::array<vorzel::Voice, vorzel::numVoices> voices;
    double currentSampleRate = 44100.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
    vorzel::LowpassCascade globalFilter;
    vorzel::Chorus chorus;
    juce::Reverb reverb;
    double pitchLfoPhase = 0.0;
    std::array<std::atomic<float>*, vorzel::numNamedParams> params {};
    float filterLfoValue = 0.0f;
    double filterLfoPhase = 0.0;
    double lastNoteFrequency = 0.0;
    std::array<double, vorzel::numVoices> evoLfoPhases {};
    std::array<double, vorzel::numVoices> posLfoPhases {};

    vorzel::Random15 random;
    // Values worked out from the parameters, redone only when their inputs change (audio thread).
    vorzel::VoiceParamDerivation voiceParamDerivation;
    std::array<vorzel::NoteDetuneCache, vorzel::numVoices> noteDetuneCaches {};
    std::atomic<bool> voiceStopRequested { false }; // raised by a successful load, honoured by the next block

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselAudioProcessor)
};
