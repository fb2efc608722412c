#pragma once

#include "engine/handover/AudioReadEpoch.h"
#include "engine/handover/RetiredList.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <utility>

namespace vorzel
{

/** Hands immutable objects to the audio thread without a lock: the current one is published through an atomic
    pointer, which the audio thread loads once per block between its epoch's enter() and leave() (AudioReadEpoch),
    never waiting and never freeing. A replaced object is kept on a retire list until the epoch shows that no block
    can be reading it, and freed by a later publish or tidy-up on another thread, after this handover's lock is
    released. The lock orders the other threads among themselves: they see the old object or the new one, never a
    mixture. Owner is std::unique_ptr<const T> or std::shared_ptr<const T>. The wavetable slots and the tuning use
    it. */
template <typename Owner> class Handover
{
public:
    using Object = typename Owner::element_type;

    Handover() = default;
    Handover (const Handover&) = delete;
    Handover& operator= (const Handover&) = delete;

    /** Audio thread: the object to read in this block (nullptr before the first publish). Call between the epoch's
        enter() and leave(); the object stays valid until leave(). */
    Object* forAudio() const noexcept { return published.load (std::memory_order_seq_cst); }

    /** Other threads: makes `fresh` the object the audio thread reads from its next block on, unless `stillWanted`
        (asked under the lock) says no: then `fresh` is dropped and false returned. */
    template <typename Check> bool publish (Owner fresh, const AudioReadEpoch& epoch, Check&& stillWanted)
    {
        typename RetiredList<Owner>::Released done; // freed after the lock is released
        const juce::ScopedLock sl (lock);
        if (! stillWanted())
            return false;
        auto old = std::exchange (current, std::move (fresh));
        published.store (current.get(), std::memory_order_seq_cst);
        retired.retire (std::move (old), epoch); // after the new object is visible
        done = retired.takeReleasable (epoch);
        return true;
    }

    void publish (Owner fresh, const AudioReadEpoch& epoch)
    {
        publish (std::move (fresh), epoch, [] { return true; });
    }

    /** Other threads: frees the replaced objects the audio thread is done with. */
    void releaseRetired (const AudioReadEpoch& epoch)
    {
        typename RetiredList<Owner>::Released done; // freed after the lock is released
        const juce::ScopedLock sl (lock);
        done = retired.takeReleasable (epoch);
    }

    /** Other threads: a copy of the current owner (for a shared owner: the object, held as long as the copy is). */
    Owner currentCopy() const
    {
        const juce::ScopedLock sl (lock);
        return current;
    }

    /** Replaced objects not yet freed (for tests and the benchmark). */
    size_t retiredCount() const
    {
        const juce::ScopedLock sl (lock);
        return retired.size();
    }

private:
    std::atomic<Object*> published { nullptr };
    mutable juce::CriticalSection lock;
    Owner current;              // guarded by lock; owns what `published` points to
    RetiredList<Owner> retired; // guarded by lock
};

} // namespace vorzel
