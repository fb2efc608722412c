#pragma once

#include "engine/wavetable/WavetableTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <mutex>

namespace vorzel
{

/** Remembers the embedded copy made for each slot's table, so a host that saves its state often deflates a table
    once, not at every save: tables never change once published, and the copy is kept for as long as the slot holds
    the same table. Any thread but the audio thread may ask. */
class EmbeddedTableCache
{
public:
    /** The copy of `table` for the slot (nothing for an empty slot or a table that is not kept). */
    std::unique_ptr<juce::XmlElement> elementFor (const std::shared_ptr<const WavetableTable>& table, int slot);

private:
    struct Entry
    {
        std::weak_ptr<const WavetableTable> table;
        std::unique_ptr<juce::XmlElement> element; // nothing: the table is not kept
    };
    std::mutex lock;
    std::array<Entry, 2> entries; // guarded by lock
};

} // namespace vorzel
