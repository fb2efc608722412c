// What the benchmark and the concurrency tests see of a thread: its waits (any of them, whoever set them) and its
// allocations, down to a wait planted inside the contention benchmark's blocks.
#include "TestHelpers.h"
#include "tools/bench/BenchWavetables.h"
#include "tools/bench/ContentionBench.h"
#include "tools/measure/WaitWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
/** A mutex another thread holds for `held`, from the moment this returns. */
struct HeldMutex
{
    explicit HeldMutex (std::chrono::milliseconds held)
    {
        std::promise<void> taken;
        holder = std::thread (
            [this, held, &taken]
            {
                const std::lock_guard<std::mutex> lock (mutex);
                taken.set_value();
                std::this_thread::sleep_for (held);
            });
        taken.get_future().wait();
    }
    ~HeldMutex() { holder.join(); }

    std::mutex mutex;
    std::thread holder;
};
} // namespace

TEST (WaitWatch, SeesALockFoundTakenAndAnAllocation)
{
    if (! measure::WaitWatch::countsWaits() || ! measure::ScopedAllocationCount::available())
        GTEST_SKIP() << "this system does not count a thread's waits or allocations";

    {
        const measure::WaitWatch quiet;
        volatile double sum = 0.0;
        for (int i = 0; i < 100000; ++i)
            sum = sum + 0.5 * i;
        EXPECT_EQ (quiet.waits(), 0);
        EXPECT_EQ (quiet.allocations(), 0);
    }
    {
        HeldMutex held (std::chrono::milliseconds (30));
        const measure::WaitWatch watch;
        const std::lock_guard<std::mutex> lock (held.mutex);
        EXPECT_GE (watch.waits(), 1) << "the lock was held by another thread for 30 ms";
        EXPECT_EQ (watch.allocations(), 0);
    }
    std::unique_ptr<std::vector<int>> kept; // outlives the watch, so the allocation cannot be left out
    {
        const measure::WaitWatch watch;
        kept = std::make_unique<std::vector<int>> (1000, 7);
        EXPECT_GE (watch.allocations(), 1);
    }
    EXPECT_EQ (kept->size(), 1000u);
}

TEST (WaitWatch, TheContentionBenchmarkReportsAWaitOrAnAllocationPlantedInItsBlocks)
{
    if (! measure::WaitWatch::countsWaits() || ! measure::ScopedAllocationCount::available())
        GTEST_SKIP() << "this system does not count a thread's waits or allocations";

    TempFolder tmp;
    const auto table = bench::writeLargeWavetable (tmp.folder, 8, 256);
    ASSERT_TRUE (table.existsAsFile());

    bench::ContentionSettings settings;
    settings.secondsPerCondition = 0.1;
    settings.conditions = { "steady" };
    const auto run = [&]
    {
        juce::String error;
        const auto rows = bench::runContention (table, 256, settings, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        EXPECT_EQ (rows.size(), 1u);
        return rows.empty() ? bench::ContentionRow {} : rows.front();
    };

    const auto plain = run();
    EXPECT_GT (plain.blocks, 50);
    EXPECT_EQ (plain.waited, 0);
    EXPECT_EQ (plain.allocated, 0);

    // The first block waits for a mutex another thread holds for 20 ms, as a lock in the audio path would.
    {
        HeldMutex held (std::chrono::milliseconds (20));
        settings.alsoInEachBlock = [&held] { const std::lock_guard<std::mutex> lock (held.mutex); };
        const auto planted = run();
        EXPECT_GE (planted.waited, 1);
        EXPECT_EQ (planted.allocated, 0);
    }

    // Every tenth block allocates.
    int round = 0;
    std::unique_ptr<int> kept;
    settings.alsoInEachBlock = [&round, &kept]
    {
        if (++round % 10 == 0)
            kept = std::make_unique<int> (round);
    };
    const auto allocating = run();
    EXPECT_EQ (allocating.allocated, allocating.blocks / 10);
    EXPECT_EQ (allocating.waited, 0);
}
