#pragma once

#include "engine/library/FactoryLibrary.h"
#include "engine/play/PlaySettings.h"
#include "engine/state/EmbeddedTableCache.h"
#include "engine/wavetable/WavetableTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace vorzel
{

/** A state checked and with its tables decoded, ready to be applied in one step on the message thread. */
struct PreparedState
{
    juce::ValueTree parameters; // invalid when the state has none
    int activeSlot = 0;
    struct Table
    {
        std::optional<WavetableTable> decoded;
        juce::File file;          // where it was read from; none for a table kept inside the state
        juce::String missingName; // the file name of a table the state names but that was found nowhere
        juce::String missingPath; // that table's path and cycle size as the state gives them, saved again as they
        int missingCycleSize = 0; // are while the table stays missing, so the sound finds its file once it is back
        std::uint64_t ticket = 0; // 0: a load taking effect now, superseding any still decoding
    };
    std::array<Table, 2> tables;
    PlaySettings play; // all off for a state that holds none
};

/** The sound as a document: the "VorzelState" element that host state and .vorsl preset files share, written from
    a parameter tree and the slots' files, and read back with every check outside input gets. Holds no state. */
class StateCodec
{
public:
    static constexpr const char* stateTag = "VorzelState";
    /** The tag of the parameter tree inside a state (the processor's parameter tree has this type). */
    static constexpr const char* parametersTag = "Parameters";

    /** One slot as a sound names it: its table's path and cycle size, and the table to keep inside the sound (none
        for an empty slot, or to write the reference alone). */
    struct SlotToSave
    {
        juce::String path;
        int cycleSize = 0;
        std::shared_ptr<const WavetableTable> table;
    };

    /** The whole sound as a state element: the parameter tree, the active slot, the slots' references, the play
        settings (when any is on) and, last, a copy of each slot's table (see EmbeddedTable; none for a table too
        large to keep), the copies coming from the cache. */
    static std::unique_ptr<juce::XmlElement> writeSound (juce::AudioProcessorValueTreeState& tree, int activeSlot,
                                                         const std::array<SlotToSave, 2>& slots, const PlaySettings& play,
                                                         EmbeddedTableCache& cache);

    /** A bare state element: the parameter tree (every entry with a value), the active slot and both slots' files;
        no play settings, no tables kept inside (what the factory presets and hand-made states hold). */
    static std::unique_ptr<juce::XmlElement> createStateXml (juce::AudioProcessorValueTreeState& tree, int activeSlot,
                                                             const juce::String& pathA, int cycleSizeA, const juce::String& pathB,
                                                             int cycleSizeB);

    /** Checks a state element (whatever its tag) and decodes the tables it holds; nothing when it is unusable (a
        value that is no number, play settings that do not pass their checks). For each slot: the file it names when that exists
       and loads; else the table kept inside the state; else the table of that file name in one of `libraryFolders` (the factory
       library, wherever it is installed now); else none, and the slot keeps its own (missingName tells which file was sought). */
    static std::optional<PreparedState>
    prepare (const juce::XmlElement& root, const juce::Array<juce::File>& libraryFolders = FactoryLibrary::installedFolders());
    /** True when prepare would accept the state: every check, but no table is looked for or read. A state holding
        two parameter trees, or two kept tables for one slot, is refused; one without a parameter tree leaves the
        parameters as they are. */
    static bool isUsable (const juce::XmlElement& root);
    /** The same for a preset file, read as untrusted input: a bounded regular file holding a VorzelState element. */
    static std::optional<PreparedState>
    preparePresetFile (const juce::File& file,
                       const juce::Array<juce::File>& libraryFolders = FactoryLibrary::installedFolders());
    /** Writes a state element to a preset file; an existing file is replaced only once every byte reached the disk. */
    static bool writePresetFile (const juce::File& file, const juce::XmlElement& state);

private:
    static void addPlaySettings (juce::XmlElement& state, const PlaySettings& settings);
    static void embedTables (juce::XmlElement& state, const std::array<std::shared_ptr<const WavetableTable>, 2>& tables,
                             EmbeddedTableCache& cache);
    /** Everything of a state but its tables, checked; nothing when it is refused. */
    static std::optional<PreparedState> readWithoutTables (const juce::XmlElement& root);
};

} // namespace vorzel
