#pragma once

#include "engine/play/PlaySettings.h"
#include "engine/play/TuningHandover.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace vorzel
{

class VoiceEngine;

/** The sound's play settings between the threads: kept whole for whoever reads or saves them (under a lock), and
    handed to the audio thread without one: the pedal and the bend range as atomics, the tuning's table through
    its own handover, copied into the voice engine once per new tuning. */
class PlaySettingsHandover
{
public:
    PlaySettingsHandover() = default;
    PlaySettingsHandover (const PlaySettingsHandover&) = delete;
    PlaySettingsHandover& operator= (const PlaySettingsHandover&) = delete;

    PlaySettings get() const;
    /** Makes these the settings; the audio thread takes them at its next block. A pitch bend range outside 0 to
        PlaySettings::maxPitchBendRange is clamped. */
    void set (const PlaySettings& settings);
    /** Changes what `change` changes in the present settings, as one step (no other change comes between). */
    template <typename Change> void update (Change&& change)
    {
        const juce::ScopedLock sl (lock);
        auto changed = settings;
        change (changed);
        set (changed);
    }

    /** Audio thread, before a block's MIDI: hands the voice engine the pedal, the bend range, whether it plays
        band-limited, and a tuning it has not had yet. */
    void applyForBlock (VoiceEngine& voices) noexcept;

    /** Frees the replaced tuning tables the audio thread is done with. */
    void releaseRetired() { tuning.releaseRetired(); }
    /** Replaced tuning tables not yet freed. */
    size_t tuningTablesWaitingToBeFreed() const { return tuning.retiredCount(); }

private:
    juce::CriticalSection lock;
    PlaySettings settings; // guarded by lock; what the sound saves
    std::atomic<bool> sustainPedalForAudio { false };
    std::atomic<int> pitchBendRangeForAudio { 0 };
    std::atomic<bool> bandLimitedForAudio { false };
    TuningHandover tuning;
    std::uint64_t tuningVersionSeen = 0; // audio thread: the last tuning handed to the voice engine
};

} // namespace vorzel
