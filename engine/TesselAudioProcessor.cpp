/*
 * Connects the host to the voice engine and the output stages, and passes loading, play settings
 * and state work to their own members. In each block it takes one copy of the parameters, applies
 * pending settings and MIDI, renders the voices, then runs gain, chorus and reverb in place.
 * Restoring a sound has two steps: the state is prepared first and applied only if that succeeds,
 * so an unusable one changes nothing. Parameter values are read through cached atomic pointers,
 * which the constructor must fill before any other method reads them.
 */
#include "engine/TesselAudioProcessor.h"
#include "engine/dsp/Curve.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/UserPresetFolder.h"
#include "engine/state/SafeXml.h"
#include "engine/voice/MidiInput.h"

namespace vorzel
{

TesselAudioProcessor::TesselAudioProcessor (EditorFactory editorFactory) :
    juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    makeEditor (std::move (editorFactory)),
    apvts (*this, nullptr, "Parameters", createParameterLayout())
{
    chorus.clear();

    // The Param value is the array index, and readEngineParameters follows every pointer without a
    // check. Each Param therefore needs a row here whose ID exists in the parameter layout.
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
    // Every listener added by the constructor is taken off while the object is still whole, so no
    // parameter change can call into a processor that is being destroyed.
    for (int k = 0; k < numCurvePoints; ++k)
    {
        apvts.removeParameterListener (curvePointId (k, false), this);
        apvts.removeParameterListener (curvePointId (k, true), this);
    }
}

juce::AudioProcessorEditor* TesselAudioProcessor::createEditor()
{
    // Without a factory the result is null, in agreement with hasEditor.
    return makeEditor != nullptr ? makeEditor (*this) : nullptr;
}

float TesselAudioProcessor::curveValue (float x, bool curveB) const noexcept
{
    // The switch is a float parameter, so anything above 0.5 counts as on; each curve has its own.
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
    // Accepts exactly one layout: no inputs and a single stereo output.
    return layouts.inputBuses.isEmpty() && layouts.outputBuses.size() == 1
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void TesselAudioProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;

    // Gain changes are spread over 50 ms, about 2400 samples at 48 kHz. Setting current and target
    // together afterwards makes playback start at the parameter's gain instead of ramping up to
    // it.
    outputGain.reset (sampleRate, 0.05);
    outputGain.setCurrentAndTargetValue (param (Param::gain));

    chorus.clear();
    reverb.reset();
    updateReverb (param (Param::reverbSize), param (Param::reverbDamp), param (Param::reverbWet));

    // Drops a stop request left from before playback, so the first block does not act on it.
    loader.clearVoiceStopRequest();
    voiceEngine.prepare (sampleRate);
}

void TesselAudioProcessor::updateReverb (float size, float damping, float wet)
{
    reverb.setParameters (makeReverbParameters (size, damping, wet));
}

EngineParameters TesselAudioProcessor::readEngineParameters() const noexcept
{
    EngineParameters values;
    // Relaxed loads are enough because each value stands alone. The copy is not one atomic
    // snapshot: a parameter changed during the loop may or may not be in it.
    for (size_t i = 0; i < params.size(); ++i)
        values.values[i] = params[i]->load (std::memory_order_relaxed);
    return values;
}

void TesselAudioProcessor::handleMidiMessage (const juce::MidiMessage& message)
{
    // Settings go first so that the message already meets them, the same order as in processBlock.
    // Both methods change the voice engine without a lock, so they must not run at the same time.
    playSettings.applyForBlock (voiceEngine);
    voiceEngine.handleMidiMessage (message, readEngineParameters());
}

void TesselAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // Rendering starts from silence, and the early returns below leave a silent block instead of
    // whatever the host had in the buffer.
    buffer.clear();

    // A wavetable load on another thread asked for every voice to stop.
    if (loader.takeVoiceStopRequest())
        voiceEngine.killAllVoices();

    // Every parameter is read once for the whole block: a value moved meanwhile takes effect at the next block.
    const auto values = readEngineParameters();
    // Must come before the MIDI loop, since a note started in this block should already use the
    // new settings. The loop handles every event before any audio is rendered, so notes take
    // effect at the block's start whatever their position in it.
    playSettings.applyForBlock (voiceEngine);

    // Channel messages are at most three bytes; longer events (system exclusive) are ignored without building a
    // message, which would allocate for them, and so is a channel message cut short.
    for (const auto event : midi)
        if (isWholeShortMessage (event.data, event.numBytes))
            voiceEngine.handleMidiMessage (event.getMessage(), values);

    // The tables for this block, picked up once: no lock, and nothing is freed here.
    const WavetableBank::AudioBlock tables (wavetableSlots);
    // With no table there is nothing to play, but the MIDI above has already been handled, so the
    // voice engine has still seen the note-ons and note-offs of a silent block.
    if (! tables.anyLoaded())
        return;

    if (buffer.getNumChannels() < 2)
        return;

    const int n = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    // Only the target is set here; the loop after rendering walks towards it sample by sample,
    // which avoids a step in level at the block boundary.
    outputGain.setTargetValue (values[Param::gain]);
    updateReverb (values[Param::reverbSize], values[Param::reverbDamp], values[Param::reverbWet]);

    // Publishes the position the voice has before this block is rendered. With no active voice
    // nothing is stored, so the display keeps its last values.
    if (const auto* voice = voiceEngine.firstActiveVoice())
    {
        display.scanPosition.store (static_cast<float> (voice->scanPosition));
        // An oscillator mix of 0.7 shows slot 1, and exactly 0.5 shows slot 0. createSoundXml
        // saves this same value as the active slot.
        display.activeSlot.store (values[Param::oscMix] > 0.5f ? 1 : 0);
    }

    voiceEngine.renderBlock (
        { tables.table (0), tables.table (1), tables.bandLimited (0), tables.bandLimited (1), evoPointsA, evoPointsB }, values,
        left, right, n);

    for (int i = 0; i < n; ++i)
    {
        // One gain value is drawn per sample and used for both channels; drawing one for each
        // would run the ramp at double speed and set the sides apart. Gain comes before chorus and
        // reverb, so turning it down still lets a reverb tail ring out.
        const float g = outputGain.getNextValue();
        left[i] = g * left[i];
        right[i] = g * right[i];
    }

    const float chorusDepth = values[Param::chorusDepth];
    // At practically zero depth the chorus is skipped altogether, and its state stands still until
    // the depth rises again.
    if (chorusDepth > 0.001f)
        chorus.processChorus (left, right, n, values[Param::chorusRate], chorusDepth, currentSampleRate);

    reverb.processStereo (left, right, n);
}

//==============================================================================
// Wavetables

bool TesselAudioProcessor::loadWavetable (const juce::File& file, int requestedCycleSize, int slot)
{
    return loader.loadTable (file, requestedCycleSize, slot);
}

void TesselAudioProcessor::loadWavetableInBackground (const juce::File& file, int requestedCycleSize, int slot,
                                                      std::function<void (bool)> onDone)
{
    loader.loadTableInBackground (file, requestedCycleSize, slot, std::move (onDone));
}

bool TesselAudioProcessor::isSlotLoaded (int slot) const
{
    return wavetableSlots.slot (slot).table() != nullptr;
}

int TesselAudioProcessor::getSlotNumFrames (int slot) const
{
    // Holding the shared pointer keeps the table alive between the test and the read, even if a
    // load replaces it meanwhile. An empty slot reports 0.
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

std::shared_ptr<const WavetableTable> TesselAudioProcessor::getSlotTable (int slot) const
{
    // The separate getters each fetch the table anew, so a load between two calls can mix values
    // of two tables. Callers that need matching frame count and cycle size should take the table
    // once from here.
    return wavetableSlots.table (slot);
}

juce::String TesselAudioProcessor::getSlotMissingTable (int slot) const
{
    return loader.missingTableName (slot);
}

void TesselAudioProcessor::releaseRetiredTables()
{
    // Both kinds of replaced data are released together: wavetables first, then tuning tables.
    wavetableSlots.releaseRetired();
    playSettings.releaseRetired();
}

//==============================================================================
// Play settings

PlaySettings TesselAudioProcessor::getPlaySettings() const
{
    return playSettings.get();
}

void TesselAudioProcessor::setPlaySettings (const PlaySettings& settings)
{
    playSettings.set (settings);
    // The bank has to hear of the band-limit switch as well as the play settings, or the two would
    // disagree about whether copies are wanted. setBandLimited makes the same pair of calls; the
    // setters that leave this switch alone need only the first.
    wavetableSlots.setBandLimitedCopies (settings.bandLimited);
}

void TesselAudioProcessor::setSustainPedal (bool on)
{
    playSettings.update ([on] (PlaySettings& s) { s.sustainPedal = on; });
}

void TesselAudioProcessor::setPitchBendRange (int semitones)
{
    playSettings.update ([semitones] (PlaySettings& s) { s.pitchBendRange = semitones; });
}

void TesselAudioProcessor::setTuning (std::optional<Tuning> tuning)
{
    // The tuning is captured by reference and moved from, so update must run the function before
    // it returns, and no more than once.
    playSettings.update ([&tuning] (PlaySettings& s) { s.tuning = std::move (tuning); });
}

void TesselAudioProcessor::setBandLimited (bool on)
{
    playSettings.update ([on] (PlaySettings& s) { s.bandLimited = on; });
    wavetableSlots.setBandLimitedCopies (on);
}

//==============================================================================
// State and presets

std::unique_ptr<juce::XmlElement> TesselAudioProcessor::createSoundXml (int emptyCycleSize)
{
    // The argument decides which cycle size is written for an empty slot: host state passes 0, a
    // preset file passes defaultCycleSize.
    return StateCodec::writeSound (apvts, display.activeSlot.load(), loader.slotsToSave (emptyCycleSize), getPlaySettings(),
                                   embeddedTables);
}

void TesselAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Writes the framed binary form that parseStateBlob unwraps in setStateInformation, so the two
    // must stay a pair.
    copyXmlToBinary (*createSoundXml (0), destData);
}

void TesselAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = parseStateBlob (data, sizeInBytes))
        restoreStateFromXml (*xml); // host state is accepted whatever its root tag
}

void TesselAudioProcessor::applyState (PreparedState&& state)
{
    // A state without a valid parameter tree leaves the parameters as they are, but its slot, play
    // settings and tables are still applied.
    if (state.parameters.isValid())
        apvts.replaceState (state.parameters);

    // Has to follow replaceState, because it copies the curve points out of the parameters; run
    // earlier, it would copy the old sound's curves.
    syncEvolutionPoints();
    display.activeSlot.store (state.activeSlot);
    setPlaySettings (state.play);

    loader.placeTables (state.tables);
    // Counted last, with release order to match the acquire in getRestoreCount: a reader that sees
    // the new number also sees the values stored above.
    restoreCount.fetch_add (1, std::memory_order_release);
}

bool TesselAudioProcessor::restoreStateFromXml (const juce::XmlElement& root)
{
    // Preparing does not touch the processor, so returning false here leaves the current sound
    // whole.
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
    loader.loadPresetInBackground (
        file, [this] (PreparedState&& state) { applyState (std::move (state)); }, std::move (onDone));
}

juce::File TesselAudioProcessor::getPresetFolder()
{
    return userpresets::folderForLoading (getUserDocumentsFolder());
}

} // namespace vorzel
