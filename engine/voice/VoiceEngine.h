#pragma once

#include "engine/parameters/Parameters.h"
#include "engine/curves/AtomicCurve.h"
#include "engine/dsp/CrushTable.h"
#include "engine/dsp/LowpassCascade.h"
#include "engine/dsp/Random15.h"
#include "engine/dsp/VoiceMath.h"
#include "engine/tuning/TuningTable.h"
#include "engine/voice/BlockSettings.h"
#include "engine/voice/EngineParameters.h"
#include "engine/voice/PitchBend.h"
#include "engine/voice/Voice.h"
#include "engine/voice/RenderContext.h"
#include "engine/wavetable/WavetableTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace vorzel
{

/** What the voice engine reads but does not own: the two slots' tables for this block (nullptr for an empty slot)
    and the two evolution curves. */
struct VoiceEngineContext
{
    const WavetableTable* tableA;
    const WavetableTable* tableB;
    const BandLimitedTable* bandLimitedA; // the tables' band-limited copies (nullptr while none are made)
    const BandLimitedTable* bandLimitedB;
    const AtomicCurve& curveA;
    const AtomicCurve& curveB;
};

/** The 16 voices and everything that plays them: note handling, the per-block parameter derivation, the
    block-rate pitch and filter LFOs, the 15-bit generator, the voice bus (sum, noise, soft clip) and the
    global filter on it. Audio thread only; allocates nothing. */
class VoiceEngine
{
public:
    /** Sets the sample rate and starts from silence: voices, LFO phases and the global filter's state cleared. */
    void prepare (double sampleRate);

    //==============================================================================
    // How the keyboard is played, set at the start of a block before its MIDI (all off at first)
    /** Whether controller 64 holds released notes, and how many semitones a full pitch bend moves (0: ignored).
        Turning the pedal off while it holds notes releases them. */
    void setPlayControls (bool sustainPedal, int pitchBendRange) noexcept;
    /** The keys' tuning from the next note on (sounding notes keep their pitch); copied, nothing is kept. */
    void setTuning (const TuningTable& table) noexcept;
    /** Whether the oscillators read their tables' band-limited copies (where they are made) from this block on. */
    void setBandLimited (bool on) noexcept
    {
        if (on && ! bandLimited)
            cleanClip.reset();
        bandLimited = on;
    }
    const TuningTable& getTuning() const noexcept { return tuning; }

    //==============================================================================
    // Notes, applied at the start of a block with that block's parameter values
    /** Note-on, note-off, all-notes-off, all-sound-off, and, when they are on, the sustain pedal (controller 64)
        and the pitch wheel; everything else is ignored. */
    void handleMidiMessage (const juce::MidiMessage& message, const EngineParameters& params);
    /** Starts a note at the frequency the tuning gives its key; a key the tuning leaves silent starts nothing. */
    void handleNoteOn (int note, int velocityByte, const EngineParameters& params);
    /** Releases the key's voices, or, while the sustain pedal is down, leaves them to the pedal. */
    void handleNoteOff (int note);
    void killAllVoices();
    /** The sustain pedal goes down (held) or up (the notes it held release). Nothing while the pedal is off. */
    void handleSustainPedal (bool down);
    /** The pitch wheel's position, 0 to 16383 (centre 8192); it bends every voice from the next block on. */
    void handlePitchWheel (int position) noexcept;
    bool isSustainPedalDown() const noexcept { return pedalDown; }
    int getPitchWheelPosition() const noexcept { return pitchWheel; }

    //==============================================================================
    /** Renders n samples of the voice bus (the 16 voices summed, noise, soft clip, and the global filter when
        per-voice filtering is off) into left and right, replacing their content. Advances the block-rate LFOs
        and sets the global filter's cutoff first. The tables stay in place for the whole block. */
    void renderBlock (const VoiceEngineContext& context, const EngineParameters& params, float* left, float* right, int n);

    /** How the voices' samples are worked out: voice by voice (the reference), or several voices side by side in
        vector lanes wherever the block allows it. Both give the same bits; the lanes are the default. */
    enum class VoicePath
    {
        scalar,  // voice by voice
        lanes,   // four lanes compiled for AVX2 where the processor has it, else voice by voice
        sseLanes // two lanes compiled for SSE2, whatever the processor has (slower than voice by voice)
    };
    void setVoicePath (VoicePath path) noexcept { voicePath = path; }
    /** How many blocks the lanes have rendered since the engine was made (the rest went voice by voice). */
    std::uint64_t blocksRenderedInLanes() const noexcept { return laneBlocks; }

    //==============================================================================
    const Voice& getVoice (int index) const noexcept { return voices[static_cast<size_t> (index)]; }
    /** The lowest-index sounding voice, or nullptr. */
    const Voice* firstActiveVoice() const noexcept;
    const LowpassCascade& getGlobalFilter() const noexcept { return globalFilter; }

private:
    int chooseVoice() const;
    void startVoice (int voiceIndex, int note, int velocityByte, bool mono, double carriedPosition,
                     const EngineParameters& params);
    void resetVoices();
    void releasePedalHeldVoices();

    void renderSamples (float* __restrict left, float* __restrict right, int n) noexcept;
    /** Whether this block's voices can run in lanes: more than one sounds and none changes pitch within it. */
    bool lanesCanRender() const noexcept;
    void updateGlobalCutoff() noexcept;
    void prepareVoiceBlocks() noexcept;

    Voices voices;
    VoiceBlocks voiceBlocks {};
    double sampleRate = 44100.0;
    double lastNoteFrequency = 0.0;
    double pitchLfoPhase = 0.0;
    double filterLfoPhase = 0.0;
    LowpassCascade globalFilter;
    OversampledSoftClip cleanClip; // the bus's soft clip for band-limited playback
    Random15 random;

    TuningTable tuning = TuningTable::standard();
    bool sustainPedalOn = false; // the setting
    int pitchBendRange = 0;      // the setting, in semitones
    bool pedalDown = false;      // controller 64 as last received while the setting was on
    int pitchWheel = pitchWheelCentre;
    bool bandLimited = false; // the setting

    BlockSettingsDerivation derivation;
    BlockSettings settings;
    std::array<float, numCurvePoints> curveA {}, curveB {};
    SlotView slotA, slotB;
    CrushTable crushTable;
    VoicePath voicePath = VoicePath::lanes;
    std::uint64_t laneBlocks = 0;
};

} // namespace vorzel
