#pragma once

#include <atomic>
#include <cstdint>

namespace vorzel
{

/** Tells the threads that replace what the audio thread reads (wavetables, tunings) when it can no longer be
    reading an object they took out of service, without the audio thread ever waiting. The audio thread marks the
    start and the end of each block in which it reads them (the count is odd inside a block); a replaced object is
    stamped with the count just after it was replaced, and freed once the count shows that no block that could
    have seen it is still running. */
class AudioReadEpoch
{
public:
    /** Audio thread: a block that reads handed-over objects begins; load their pointers only after this. */
    void enter() noexcept { count.fetch_add (1, std::memory_order_seq_cst); }
    /** Audio thread: the block's reads are over. */
    void leave() noexcept { count.fetch_add (1, std::memory_order_release); }

    /** Other threads: the stamp for an object taken out of service, read after its replacement was published. */
    std::uint64_t stamp() const noexcept { return count.load (std::memory_order_seq_cst); }

    /** Other threads: true once no block that began before the stamp is still running: either none was
        running then (even count), or it has ended since. */
    bool hasPassed (std::uint64_t stampTaken) const noexcept
    {
        return stampTaken % 2 == 0 || count.load (std::memory_order_acquire) > stampTaken;
    }

private:
    std::atomic<std::uint64_t> count { 0 };
};

} // namespace vorzel
