#pragma once

#include "engine/tuning/TuningTable.h"
#include "engine/wavetable/AudioReadEpoch.h"
#include "engine/wavetable/RetiredList.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorzel
{

/** Hands a new tuning table to the audio thread without a lock: the table is immutable and published through an
    atomic pointer; a replaced one is kept until the audio thread can no longer be reading it (AudioReadEpoch) and
    freed by a later publish or tidy-up on another thread, never on the audio thread. */
class TuningHandover
{
public:
    /** A published table and its number: each publish gets a new one, so a reader knows a table it has not seen. */
    struct Published
    {
        TuningTable table;
        std::uint64_t version = 0;
    };

    TuningHandover() = default;
    TuningHandover (const TuningHandover&) = delete;
    TuningHandover& operator= (const TuningHandover&) = delete;

    /** Audio thread: the latest table for as long as the object lives (nullptr before the first publish). */
    class AudioRead
    {
    public:
        explicit AudioRead (TuningHandover& handover) noexcept;
        ~AudioRead();
        AudioRead (const AudioRead&) = delete;
        AudioRead& operator= (const AudioRead&) = delete;

        const Published* get() const noexcept { return published; }

    private:
        AudioReadEpoch& epoch;
        const Published* published = nullptr;
    };

    /** Other threads: makes a table the one the audio thread reads from its next block on. */
    void publish (const TuningTable& table);
    /** Other threads: frees the replaced tables the audio thread is done with. */
    void releaseRetired();
    /** Replaced tables not yet freed (for tests). */
    size_t retiredCount() const;

private:
    AudioReadEpoch epoch;
    std::atomic<const Published*> published { nullptr };
    juce::CriticalSection lock;
    std::unique_ptr<const Published> current;              // guarded by lock; owns what `published` points to
    RetiredList<std::unique_ptr<const Published>> retired; // guarded by lock
    std::uint64_t nextVersion = 1;                         // guarded by lock
};

} // namespace vorzel
