#pragma once

namespace vorzel::measure
{

/** Counts the heap allocations the calling thread makes while it lives (malloc and its relatives in plain
    builds; operator new under a sanitizer, which owns malloc there). */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept;
    ~ScopedAllocationCount();
    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

    long count() const noexcept;

    /** False where allocations are not counted (a C library other than glibc, e.g. on Windows): count() stays 0. */
    static bool available() noexcept;
};

} // namespace vorzel::measure
