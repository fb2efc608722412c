/*
 * Passes play settings from the threads that change them to the audio thread. A change stores the
 * full settings under the lock, then publishes simple values as atomics and the tuning as a
 * versioned table. At each block the audio side reads those copies without taking the lock.
 */
#include "engine/play/PlaySettingsHandover.h"

#include "engine/voice/VoiceEngine.h"

namespace vorzel
{

PlaySettings PlaySettingsHandover::get() const
{
    const juce::ScopedLock sl (lock);
    return settings;
}

void PlaySettingsHandover::set (const PlaySettings& newSettings)
{
    // update() calls this with the lock already held, which works because juce::CriticalSection is
    // re-entrant.
    const juce::ScopedLock sl (lock);
    // Compared before the assignment below, which would make both sides equal.
    const bool tuningChanged = newSettings.tuning != settings.tuning;
    settings = newSettings;
    settings.pitchBendRange = juce::jlimit (0, PlaySettings::maxPitchBendRange, newSettings.pitchBendRange);

    sustainPedalForAudio.store (settings.sustainPedal);
    pitchBendRangeForAudio.store (settings.pitchBendRange);
    bandLimitedForAudio.store (settings.bandLimited);
    // Having no tuning is published as the standard table, so switching a tuning off also reaches
    // the voices.
    if (tuningChanged)
        tuning.publish (settings.tuning.has_value() ? settings.tuning->table : TuningTable::standard());
}

void PlaySettingsHandover::applyForBlock (VoiceEngine& voices) noexcept
{
    voices.setPlayControls (sustainPedalForAudio.load (std::memory_order_relaxed),
                            pitchBendRangeForAudio.load (std::memory_order_relaxed));
    voices.setBandLimited (bandLimitedForAudio.load (std::memory_order_relaxed));

    // A new tuning is copied into the voice engine once; the handover keeps it alive while it is read here.
    const TuningHandover::AudioRead read (tuning);
    if (const auto* published = read.get(); published != nullptr && published->version != tuningVersionSeen)
    {
        voices.setTuning (published->table);
        tuningVersionSeen = published->version;
    }
}

} // namespace vorzel
