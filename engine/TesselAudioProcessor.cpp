#include "engine/TesselAudioProcessor.h"
#include "engine/dsp/Curve.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/UserPresetFolder.h"
#include "engine/state/SafeXml.h"
#include "engine/wavetable/WavetableFile.h"

#include <juce_events/juce_events.h>

using namespace vorzel;

namespace
{
bool validSlot (int slot)
{
    return slot == 0 || slot == 1;
}
} // namespace

TesselAudioProcessor::TesselAudioProcessor (EditorFactory editorFactory) :
    juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    apvts (*this, nullptr, "Parameters", createParameterLayout()),
    makeEditor (std::move (editorFactory))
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

juce::AudioProcessorEditor* TesselAudioProcessor::createEditor()
{
    return makeEditor != nullptr ? makeEditor (*this) : nullptr;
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
    applyPlaySettingsForBlock();
    voiceEngine.handleMidiMessage (message, readEngineParameters());
}

void TesselAudioProcessor::applyPlaySettingsForBlock() noexcept
{
    voiceEngine.setPlayControls (sustainPedalForAudio.load (std::memory_order_relaxed),
                                 pitchBendRangeForAudio.load (std::memory_order_relaxed));

    // A new tuning is copied into the voice engine once; the handover keeps it alive while it is read here.
    const TuningHandover::AudioRead tuning (tuningHandover);
    if (const auto* published = tuning.get(); published != nullptr && published->version != tuningVersionSeen)
    {
        voiceEngine.setTuning (published->table);
        tuningVersionSeen = published->version;
    }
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
    applyPlaySettingsForBlock();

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

//==============================================================================
// Wavetables

bool TesselAudioProcessor::publishTable (int slot, std::uint64_t ticket, WavetableTable table, const juce::File& file)
{
    if (! wavetableSlots.publish (slot, ticket, std::move (table), file))
        return false;
    {
        const juce::ScopedLock sl (missingTablesLock);
        missingTables[static_cast<size_t> (slot)] = {};
    }
    voiceStopRequested.store (true); // the audio thread stops every voice at the start of its next block
    return true;
}

bool TesselAudioProcessor::loadWavetable (const juce::File& file, int requestedCycleSize, int slot)
{
    if (! validSlot (slot))
        return false;

    const auto ticket = wavetableSlots.requestLoad (slot);
    auto table = decodeWavetableFile (file, requestedCycleSize);
    return table.has_value() && publishTable (slot, ticket, std::move (*table), file);
}

void TesselAudioProcessor::loadWavetableInBackground (const juce::File& file, int requestedCycleSize, int slot,
                                                      std::function<void (bool)> onDone)
{
    if (! validSlot (slot))
    {
        juce::MessageManager::callAsync ([onDone] { onDone (false); });
        return;
    }

    const auto ticket = wavetableSlots.requestLoad (slot);
    ++loadsInProgress;
    wavetableSlots.runInBackground (
        [this, weakThis = juce::WeakReference<TesselAudioProcessor> (this), file, requestedCycleSize, slot, ticket,
         onDone = std::move (onDone)]
        {
            auto table = decodeWavetableFile (file, requestedCycleSize);
            const bool loaded = table.has_value() && publishTable (slot, ticket, std::move (*table), file);
            juce::MessageManager::callAsync (
                [weakThis, loaded, onDone]
                {
                    if (auto* self = weakThis.get())
                        --self->loadsInProgress;
                    onDone (loaded);
                });
        });
}

bool TesselAudioProcessor::isSlotLoaded (int slot) const
{
    return wavetableSlots.slot (slot).table() != nullptr;
}

int TesselAudioProcessor::getSlotNumFrames (int slot) const
{
    const auto table = wavetableSlots.table (slot);
    return table != nullptr ? table->numFrames : 0;
}

int TesselAudioProcessor::getSlotCycleSize (int slot) const
{
    const auto table = wavetableSlots.table (slot);
    return table != nullptr ? table->cycleSize : 0;
}

juce::String TesselAudioProcessor::getSlotFileName (int slot) const
{
    const auto table = wavetableSlots.table (slot);
    return table != nullptr ? table->fileName : juce::String();
}

float TesselAudioProcessor::getSlotSample (int slot, float framePosition, double phase) const
{
    const auto table = wavetableSlots.table (slot);
    return table != nullptr ? readSample (*table, framePosition, phase, false) : 0.0f;
}

std::vector<std::vector<float>> TesselAudioProcessor::getSlotFrames (int slot) const
{
    const auto table = wavetableSlots.table (slot); // the copy below holds no lock
    std::vector<std::vector<float>> frames;
    if (table == nullptr)
        return frames;
    frames.reserve (static_cast<size_t> (table->numFrames));
    for (int f = 0; f < table->numFrames; ++f)
        frames.emplace_back (table->frame (f), table->frame (f) + table->cycleSize);
    return frames;
}

std::shared_ptr<const WavetableTable> TesselAudioProcessor::getSlotTable (int slot) const
{
    return wavetableSlots.table (slot);
}

juce::String TesselAudioProcessor::getSlotMissingTable (int slot) const
{
    const juce::ScopedLock sl (missingTablesLock);
    return validSlot (slot) ? missingTables[static_cast<size_t> (slot)].name : juce::String();
}

void TesselAudioProcessor::releaseRetiredTables()
{
    wavetableSlots.releaseRetired();
    tuningHandover.releaseRetired();
}

//==============================================================================
// Play settings

PlaySettings TesselAudioProcessor::getPlaySettings() const
{
    const juce::ScopedLock sl (playSettingsLock);
    return playSettings;
}

void TesselAudioProcessor::setPlaySettings (const PlaySettings& settings)
{
    const juce::ScopedLock sl (playSettingsLock);
    const bool tuningChanged = settings.tuning != playSettings.tuning;
    playSettings = settings;
    playSettings.pitchBendRange = juce::jlimit (0, PlaySettings::maxPitchBendRange, settings.pitchBendRange);

    sustainPedalForAudio.store (playSettings.sustainPedal);
    pitchBendRangeForAudio.store (playSettings.pitchBendRange);
    if (tuningChanged)
        tuningHandover.publish (playSettings.tuning.has_value() ? playSettings.tuning->table : TuningTable::standard());
}

void TesselAudioProcessor::setSustainPedal (bool on)
{
    const juce::ScopedLock sl (playSettingsLock);
    auto settings = playSettings;
    settings.sustainPedal = on;
    setPlaySettings (settings);
}

void TesselAudioProcessor::setPitchBendRange (int semitones)
{
    const juce::ScopedLock sl (playSettingsLock);
    auto settings = playSettings;
    settings.pitchBendRange = semitones;
    setPlaySettings (settings);
}

void TesselAudioProcessor::setTuning (std::optional<Tuning> tuning)
{
    const juce::ScopedLock sl (playSettingsLock);
    auto settings = playSettings;
    settings.tuning = std::move (tuning);
    setPlaySettings (settings);
}

//==============================================================================
// State and presets

std::unique_ptr<juce::XmlElement> TesselAudioProcessor::createStateXml (juce::AudioProcessorValueTreeState& tree,
                                                                        int activeSlotValue, const juce::String& pathA,
                                                                        int cycleSizeA, const juce::String& pathB, int cycleSizeB)
{
    return StateCodec::createStateXml (tree, activeSlotValue, pathA, cycleSizeA, pathB, cycleSizeB);
}

std::unique_ptr<juce::XmlElement> TesselAudioProcessor::createSoundXml (int emptyCycleSize)
{
    std::array<std::shared_ptr<const WavetableTable>, 2> tables;
    std::array<juce::String, 2> paths;
    std::array<int, 2> cycleSizes {};
    {
        // Under the lock a load clears a slot's missing table with, so table and reference belong together.
        const juce::ScopedLock sl (missingTablesLock);
        tables = { wavetableSlots.table (0), wavetableSlots.table (1) };
        for (size_t slot = 0; slot < 2; ++slot)
        {
            const auto& missing = missingTables[slot];
            if (missing.path.isNotEmpty())
            {
                // The sound names a table that could not be found: that reference is kept, not the table the slot
                // still plays, and no copy of the slot's table goes with it.
                paths[slot] = missing.path;
                cycleSizes[slot] = missing.cycleSize > 0 ? missing.cycleSize : emptyCycleSize;
                tables[slot] = nullptr;
            }
            else
            {
                paths[slot] = tables[slot] != nullptr ? tables[slot]->filePath : juce::String();
                cycleSizes[slot] = tables[slot] != nullptr ? tables[slot]->cycleSize : emptyCycleSize;
            }
        }
    }

    auto xml = createStateXml (apvts, activeSlot.load(), paths[0], cycleSizes[0], paths[1], cycleSizes[1]);
    StateCodec::addPlaySettings (*xml, getPlaySettings());
    StateCodec::embedTables (*xml, tables, embeddedTables);
    return xml;
}

void TesselAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createSoundXml (0), destData);
}

void TesselAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = parseStateBlob (data, sizeInBytes))
        restoreStateFromXml (*xml); // host state is accepted whatever its root tag
}

void TesselAudioProcessor::applyState (PreparedState&& state)
{
    if (state.parameters.isValid())
        apvts.replaceState (state.parameters);

    syncEvolutionPoints();
    activeSlot.store (state.activeSlot);
    setPlaySettings (state.play);

    for (int slot = 0; slot < 2; ++slot)
    {
        auto& table = state.tables[static_cast<size_t> (slot)];
        if (! table.decoded.has_value())
        {
            const juce::ScopedLock sl (missingTablesLock);
            missingTables[static_cast<size_t> (slot)] = { table.missingName, table.missingPath, table.missingCycleSize };
            continue;
        }
        const auto ticket = table.ticket != 0 ? table.ticket : wavetableSlots.requestLoad (slot);
        publishTable (slot, ticket, std::move (*table.decoded), table.file);
    }
    restoreCount.fetch_add (1, std::memory_order_release);
}

bool TesselAudioProcessor::restoreStateFromXml (const juce::XmlElement& root)
{
    auto state = StateCodec::prepare (root);
    if (! state.has_value())
        return false;
    applyState (std::move (*state));
    return true;
}

bool TesselAudioProcessor::savePresetFile (const juce::File& file)
{
    return StateCodec::writePresetFile (file, *createSoundXml (defaultCycleSize));
}

bool TesselAudioProcessor::loadPresetFile (const juce::File& file)
{
    auto state = StateCodec::preparePresetFile (file);
    if (! state.has_value())
        return false;
    applyState (std::move (*state));
    return true;
}

void TesselAudioProcessor::loadPresetFileInBackground (const juce::File& file, std::function<void (bool)> onDone)
{
    const std::uint64_t tickets[] = { wavetableSlots.requestLoad (0), wavetableSlots.requestLoad (1) };
    ++loadsInProgress;
    wavetableSlots.runInBackground (
        [weakThis = juce::WeakReference<TesselAudioProcessor> (this), file, ticketA = tickets[0], ticketB = tickets[1],
         onDone = std::move (onDone)]
        {
            auto state = std::make_shared<std::optional<PreparedState>> (StateCodec::preparePresetFile (file));
            juce::MessageManager::callAsync (
                [weakThis, state, ticketA, ticketB, onDone]
                {
                    auto* self = weakThis.get();
                    if (self != nullptr)
                        --self->loadsInProgress;
                    if (self == nullptr || ! state->has_value())
                    {
                        onDone (false);
                        return;
                    }
                    (*state)->tables[0].ticket = ticketA;
                    (*state)->tables[1].ticket = ticketB;
                    self->applyState (std::move (**state));
                    onDone (true);
                });
        });
}

juce::File TesselAudioProcessor::getPresetFolder()
{
    return userpresets::folderForLoading (getUserDocumentsFolder());
}
