#pragma once

#include "tools/measure/AllocationCounter.h"

namespace vorzel::measure
{

/** Watches the calling thread, from its construction on, for what only waiting or allocating leaves behind: the
    times the thread gave up the processor of its own accord (a lock found taken, a condition waited on, a sleep, a
    blocking read: any wait, whoever set it) and its heap allocations. Not nestable (one allocation count per
    thread). */
class WaitWatch
{
public:
    WaitWatch() noexcept;
    WaitWatch (const WaitWatch&) = delete;
    WaitWatch& operator= (const WaitWatch&) = delete;

    /** Voluntary context switches of this thread since the watch started (0 where they are not counted). */
    long waits() const noexcept;
    long allocations() const noexcept { return allocationCount.count(); }

    /** False where the system does not count a thread's voluntary context switches (Windows): waits() stays 0. */
    static bool countsWaits() noexcept;

private:
    long switchesAtStart;
    ScopedAllocationCount allocationCount;
};

} // namespace vorzel::measure
