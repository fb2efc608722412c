#pragma once

#include "engine/tuning/TuningTable.h"
#include "engine/handover/Handover.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vorzel
{

/** Hands a new tuning table to the audio thread without a lock (Handover, with an epoch of its own): the audio
    thread reads the latest table and its number in each block; a replaced one is freed on another thread once the
    audio thread can no longer be reading it. */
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
    Handover<std::unique_ptr<const Published>> handover;
    std::uint64_t nextVersion = 1; // guarded by the handover's lock (taken while a table is published)
};

} // namespace vorzel
