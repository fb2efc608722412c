#pragma once

namespace vorzel::test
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
};

} // namespace vorzel::test
