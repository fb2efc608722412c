#pragma once

#include "engine/parameters/Parameters.h"
#include "engine/curves/EvolutionCurves.h"
#include "engine/display/DisplayFeed.h"
#include "engine/dsp/OutputEffects.h"
#include "engine/dsp/Reverb.h"
#include "engine/loading/SoundLoader.h"
#include "engine/play/PlaySettings.h"
#include "engine/state/StateCodec.h"
#include "engine/play/PlaySettingsHandover.h"
#include "engine/voice/EngineParameters.h"
#include "engine/voice/VoiceEngine.h"
#include "engine/wavetable/WavetableBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vorzel
{

/** The synthesizer as the framework sees it: parameters, wavetable slots, evolution curves, state and presets,
    and the output stages. Each block it hands the voice engine the block's parameter values, the slots and
    the curves, then applies the output gain, chorus and reverb. */
class TesselAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Makes the editor for a processor: the plug-in supplies one; the headless engine (tools, tests) has none. */
    using EditorFactory = std::function<juce::AudioProcessorEditor*(TesselAudioProcessor&)>;

    explicit TesselAudioProcessor (EditorFactory editorFactory = {});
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
    bool hasEditor() const override { return makeEditor != nullptr; }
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
    /** Loads the first channel of an audio file into a slot, cut into frames of the requested size, blocking
        while the file is decoded. Returns true when the slot took the new table; on failure slot and voices stay
        as they were. */
    bool loadWavetable (const juce::File& file, int requestedCycleSize, int slot);
    /** The same, decoded on a background thread; onDone (true when the slot took the table) is called on the
        message thread. A later load of the same slot supersedes this one (onDone (false)). */
    void loadWavetableInBackground (const juce::File& file, int requestedCycleSize, int slot, std::function<void (bool)> onDone);
    bool isSlotLoaded (int slot) const;
    int getSlotNumFrames (int slot) const;
    int getSlotCycleSize (int slot) const;
    juce::String getSlotFileName (int slot) const;
    /** The table a slot holds now (nullptr while empty), for readers that paint many samples of it: it stays
        valid while held, whatever is loaded meanwhile. */
    std::shared_ptr<const WavetableTable> getSlotTable (int slot) const;
    /** The file name of the table the last restored sound (state or preset) named for the slot but that could be
        found nowhere: not at its path, not kept inside the sound, not in the factory library. Empty once the slot
        has its table (or a later load fills it). */
    juce::String getSlotMissingTable (int slot) const;
    /** How many sounds (host states, presets) have been restored so far: an open editor names the slots again when
        it changes, whoever restored the sound. */
    std::uint32_t getRestoreCount() const noexcept { return restoreCount.load (std::memory_order_acquire); }
    /** Frees the replaced tables the audio thread is done with (the editor calls it now and then; loads do too). */
    void releaseRetiredTables();
    /** True while a background load started here has not reported back on the message thread. */
    bool hasLoadsInProgress() const noexcept { return loader.hasLoadsInProgress(); }

    //==============================================================================
    // Evolution curves
    float curveValue (float x, bool curveB) const noexcept;
    /** Sets a point through its parameter; the curve then holds what the parameter took (snapped to its step). */
    void setEvolutionPoint (int index, float value, bool curveB);
    void syncEvolutionPoints();
    /** Frames the points set until the matching end as one host gesture per point (a drag, a drawn shape). */
    void beginEvolutionGesture (bool curveB);
    void endEvolutionGesture (bool curveB);
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // Play settings: sustain pedal, pitch bend range and tuning, part of the sound but not host parameters
    PlaySettings getPlaySettings() const;
    /** Makes these the sound's play settings; the audio thread takes them at its next block (the tuning from the next
        note on). A pitch bend range outside 0 to PlaySettings::maxPitchBendRange is clamped. */
    void setPlaySettings (const PlaySettings& settings);
    void setSustainPedal (bool on);
    void setPitchBendRange (int semitones);
    /** Sets the tuning, or with nothing returns to 12 equal steps. */
    void setTuning (std::optional<Tuning> tuning);
    /** Band-limited playback on or off (its copies of the tables are made in the background; until they are, the
        tables play as they are). */
    void setBandLimited (bool on);
    /** Waits until every load and every band-limited copy queued on the background thread is done (for offline
        renders and tests; never on the audio thread). */
    void finishBackgroundWork() { wavetableSlots.finishBackgroundWork(); }
    /** Replaced tuning tables not yet freed (releaseRetiredTables frees those the audio thread is done with). */
    size_t getTuningTablesWaitingToBeFreed() const { return playSettings.tuningTablesWaitingToBeFreed(); }

    //==============================================================================
    // State and presets
    /** Applies a VorzelState element. Returns false (and changes nothing) when it is unusable. */
    bool restoreStateFromXml (const juce::XmlElement& root);
    bool savePresetFile (const juce::File& file);
    bool loadPresetFile (const juce::File& file);
    /** Loads a preset with its files read and decoded on a background thread; the sound changes on the message
        thread, where onDone (true when the preset was applied) is called. */
    void loadPresetFileInBackground (const juce::File& file, std::function<void (bool)> onDone);
    /** The folder LOAD's chooser opens in: "Vorsel Presets" in the user's documents when it exists, else the
        documents folder itself (nothing when there is none). */
    static juce::File getPresetFolder();

    //==============================================================================
    // For tests and tools
    /** Applies one MIDI message now, with the parameters' and play settings' present values, as the next block would. */
    void handleMidiMessage (const juce::MidiMessage& message);
    /** The voices and the block-rate modulation, read-only. */
    const VoiceEngine& getVoiceEngine() const noexcept { return voiceEngine; }
    /** How the voices are rendered (both ways give the same bits): for benchmarks and tests, before playback. */
    void setVoicePath (VoiceEngine::VoicePath path) noexcept { voiceEngine.setVoicePath (path); }
    double getCurrentSampleRate() const noexcept { return currentSampleRate; }
    float getParamValue (Param p) const noexcept { return params[static_cast<size_t> (p)]->load(); }

    //==============================================================================
    /** The host parameters (the 118), their values and their attachments. */
    juce::AudioProcessorValueTreeState& parameterState() noexcept { return apvts; }
    const juce::AudioProcessorValueTreeState& parameterState() const noexcept { return apvts; }
    /** A curve's 32 points as the audio thread reads them, kept in step with their parameters; writable for tests
        that put them out of step. */
    const AtomicCurve& curvePoints (bool curveB) const noexcept { return curveB ? evoPointsB : evoPointsA; }
    AtomicCurve& curvePoints (bool curveB) noexcept { return curveB ? evoPointsB : evoPointsA; }
    /** What the audio thread publishes for the displays (and the active slot a state keeps). */
    DisplayFeed& displayFeed() noexcept { return display; }
    const DisplayFeed& displayFeed() const noexcept { return display; }

private:
    float param (Param p) const noexcept { return params[static_cast<size_t> (p)]->load (std::memory_order_relaxed); }
    EngineParameters readEngineParameters() const noexcept;
    void updateReverb (float size, float damping, float wet);
    /** The whole sound as a document, the slots' tables kept inside it; cycle sizes of empty slots as given. */
    std::unique_ptr<juce::XmlElement> createSoundXml (int emptyCycleSize);

    void applyState (PreparedState&& state);

    EditorFactory makeEditor;
    juce::AudioProcessorValueTreeState apvts;
    AtomicCurve evoPointsA;
    AtomicCurve evoPointsB;
    DisplayFeed display;
    EvolutionCurves evolutionCurves { apvts, evoPointsA, evoPointsB }; // fills both curves from the parameters
    WavetableBank wavetableSlots;
    SoundLoader loader { wavetableSlots };
    std::atomic<std::uint32_t> restoreCount { 0 };
    VoiceEngine voiceEngine;
    double currentSampleRate = 44100.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
    Chorus chorus;
    Reverb reverb;
    std::array<std::atomic<float>*, numNamedParams> params {};
    EmbeddedTableCache embeddedTables;

    PlaySettingsHandover playSettings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselAudioProcessor)
};

} // namespace vorzel
