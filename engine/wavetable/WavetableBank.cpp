#include "engine/wavetable/WavetableBank.h"

namespace vorzel
{

WavetableBank::WavetableBank() = default;

WavetableBank::~WavetableBank()
{
    stopping.store (true);
    finishBackgroundWork();
}

void WavetableBank::finishBackgroundWork()
{
    std::unique_ptr<juce::ThreadPool> finished;
    {
        const juce::ScopedLock sl (poolLock);
        finished = std::move (pool);
    }
    // Every job queued runs to its end (each reports back through the message thread, where a callback finds out
    // whether its requester is still there); decoding takes a second at most.
    while (finished != nullptr && finished->getNumJobs() > 0)
        juce::Thread::sleep (2);
}

WavetableBank::AudioBlock::AudioBlock (WavetableBank& bank) noexcept : epoch (bank.epoch)
{
    epoch.enter();
    tables = { bank.slots[0].tableForAudio(), bank.slots[1].tableForAudio() };
    copies = { bank.slots[0].bandLimitedForAudio (tables[0]), bank.slots[1].bandLimitedForAudio (tables[1]) };
}

WavetableBank::AudioBlock::~AudioBlock()
{
    epoch.leave();
}

std::shared_ptr<const WavetableTable> WavetableBank::table (int slotIndex) const
{
    return slot (slotIndex).table();
}

std::uint64_t WavetableBank::requestLoad (int slotIndex) noexcept
{
    return slots[slotIndex == 1 ? 1u : 0u].requestLoad();
}

bool WavetableBank::publish (int slotIndex, std::uint64_t ticket, WavetableTable decoded, const juce::File& file)
{
    auto& s = slots[slotIndex == 1 ? 1u : 0u];
    // The name is made before the slot's lock is taken; the lock only swaps the table. A table that comes from
    // no file here (one kept inside a saved sound) brings its names along.
    if (file != juce::File())
    {
        decoded.fileName = file.getFileNameWithoutExtension();
        decoded.filePath = file.getFullPathName();
    }
    if (! s.publish (std::make_shared<const WavetableTable> (std::move (decoded)), ticket, epoch))
        return false;
    if (bandLimitedCopies.load())
        makeBandLimitedCopiesInBackground (slotIndex);
    return true;
}

void WavetableBank::setBandLimitedCopies (bool on)
{
    if (bandLimitedCopies.exchange (on) == on || ! on)
        return;
    makeBandLimitedCopiesInBackground (0);
    makeBandLimitedCopiesInBackground (1);
}

void WavetableBank::makeBandLimitedCopiesInBackground (int slotIndex)
{
    runInBackground (
        [this, slotIndex]
        {
            auto& s = slots[slotIndex == 1 ? 1u : 0u];
            auto table = s.table();
            if (table == nullptr || s.bandLimitedCopies() != nullptr)
                return; // an empty slot, or copies already made of its table
            auto copies = makeBandLimited (std::move (table), [this] { return stopping.load(); });
            if (! copies.levels.empty())
                s.publishBandLimited (std::make_shared<const BandLimitedTable> (std::move (copies)), epoch);
        });
}

void WavetableBank::releaseRetired()
{
    for (auto& s : slots)
        s.releaseRetired (epoch);
}

size_t WavetableBank::retiredCount() const
{
    return slots[0].retiredCount() + slots[1].retiredCount();
}

void WavetableBank::runInBackground (std::function<void()> job)
{
    const juce::ScopedLock sl (poolLock);
    if (pool == nullptr)
        pool = std::make_unique<juce::ThreadPool> (1);
    pool->addJob (std::move (job));
}

} // namespace vorzel
