/*
 * Walks a WAV file's chunks to the first 'clm ' chunk and parses its text into a cycle size. A
 * file is checked by extension and loaded whole, then searched in memory the same way. An
 * unreadable file, a broken chunk and a malformed tag all give the same empty result.
 */
#include "engine/wavetable/WavetableCycleTag.h"

#include "engine/platform/RegularFile.h"
#include "engine/wavetable/WavetableTable.h"

#include <cstring>

namespace vorzel::cycletag
{

namespace
{
constexpr int largestCycle = 999999;
constexpr juce::int64 largestFile = 64 * 1024 * 1024;

std::uint32_t readLittleEndian32 (const unsigned char* p) noexcept
{
    return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8)
           | (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
}

std::optional<int> parseTagText (const unsigned char* text, size_t length) noexcept
{
    if (length < 4 || std::memcmp (text, "<!>", 3) != 0)
        return std::nullopt;
    long value = 0;
    // Seven digits at most, one more than largestCycle has: 1000000 is read whole and refused by
    // range, while an eighth digit fails endsWell, so value cannot overflow.
    size_t i = 3;
    for (; i < length && i < 3 + 7 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    // The test against length comes first, so text[i] is not read past the chunk.
    const bool endsWell = i == length || text[i] == ' ' || text[i] == 0;
    if (i == 3 || ! endsWell || value < minCycleSize || value > largestCycle)
        return std::nullopt;
    return static_cast<int> (value);
}
} // namespace

std::optional<int> findCycleSize (const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size < 12 || std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return std::nullopt;

    size_t offset = 12;
    while (offset + 8 <= size)
    {
        const auto* chunk = bytes + offset;
        const size_t length = readLittleEndian32 (chunk + 4);
        // The loop condition keeps this subtraction from wrapping below zero.
        if (length > size - offset - 8)
            return std::nullopt; // a chunk that runs past the end: nothing after it can be trusted
        if (std::memcmp (chunk, "clm ", 4) == 0)
            return parseTagText (chunk + 8, length);
        // A length of 5 moves on by 8 + 5 + 1 = 14 bytes.
        offset += 8 + length + (length & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

std::optional<int> readCycleSize (const juce::File& file)
{
    if (! file.hasFileExtension ("wav;wave"))
        return std::nullopt;
    const auto bytes = readRegularFile (file, largestFile);
    if (! bytes.has_value())
        return std::nullopt;
    return findCycleSize (bytes->getData(), bytes->getSize());
}

} // namespace vorzel::cycletag
