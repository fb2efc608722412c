#include "engine/state/EmbeddedTableCache.h"

#include "engine/state/EmbeddedTable.h"

namespace vorzel
{

std::unique_ptr<juce::XmlElement> EmbeddedTableCache::elementFor (const std::shared_ptr<const WavetableTable>& table, int slot)
{
    if (table == nullptr)
        return {};

    const std::lock_guard<std::mutex> guard (lock);
    auto& entry = entries[slot == 1 ? 1u : 0u];
    if (entry.table.lock() != table)
    {
        entry.table = table;
        entry.element = EmbeddedTable::encode (*table, slot);
    }
    // The copy shares the long data text with the cached element (the framework's strings are reference counted).
    return entry.element != nullptr ? std::make_unique<juce::XmlElement> (*entry.element) : nullptr;
}

} // namespace vorzel
