#pragma once

#include "engine/state/SafeXml.h"
#include "engine/wavetable/WavetableTable.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace vorzel
{

/** A wavetable's samples kept inside a saved sound, so the sound survives its table file going missing.

    The element ("EmbeddedWavetable", one per slot after the parameter tree) holds the slot ("A" or "B"), the table
    file's name, its cycle size and frame count, the encoding, a checksum and the samples. The loader keeps every
    sample a multiple of 1/32767, so each is stored exactly as that multiple in 16 bits: second differences (modulo
    2^16), their high bytes then their low bytes, deflated with zlib and written as base64. A table of more than
    maxSamples samples is not embedded (the sound names its file only). Reading checks everything: a decoded
    length other than frames x cycle size, a multiple outside [-32767, 32767] or a checksum that differs refuses
    the table. */
class EmbeddedTable
{
public:
    static constexpr const char* tag = "EmbeddedWavetable";
    static constexpr const char* dataAttribute = "data";
    static constexpr const char* encodingName = "int16-delta2-zlib";
    /** The largest table embedded, in samples (4 Mi: 64 frames of 65,536, or 2048 frames of 2048). */
    static constexpr int maxSamples = 4 * 1024 * 1024;
    /** The longest data text a table of maxSamples can need (base64 of its deflated bytes), with room to spare. */
    static constexpr int maxDataChars = maxEmbeddedDataChars;

    /** The element for a slot's table; nothing when it is too large, holds no frames, or holds a sample that is
        not a multiple of 1/32767 (which could not come back exactly). */
    static std::unique_ptr<juce::XmlElement> encode (const WavetableTable& table, int slot);

    /** The table kept in a state element for a slot (its first such element), decoded and checked; nothing when
        there is none or it fails any check. The table's fileName is set from the stored file name; filePath is
        left empty. */
    static std::optional<WavetableTable> decode (const juce::XmlElement& state, int slot);

    /** The value of a table element's "slot" attribute: "A" for slot 0, "B" for slot 1. */
    static juce::String slotName (int slot);

    /** The file name at the end of a stored path, whichever system's separators it uses. */
    static juce::String fileNameOf (const juce::String& path);

    /** The name the editor shows for a table file name: without its extension, as the loader names a file. */
    static juce::String displayNameOf (const juce::String& fileName);
};

} // namespace vorzel
