#include "engine/wavetable/WavetableFileCheck.h"

#include <cstring>

namespace vorzel
{

namespace
{
std::uint32_t readLittleEndian (const unsigned char* p) noexcept
{
    return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8)
           | (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
}

std::uint32_t readBigEndian (const unsigned char* p) noexcept
{
    return (static_cast<std::uint32_t> (p[0]) << 24) | (static_cast<std::uint32_t> (p[1]) << 16)
           | (static_cast<std::uint32_t> (p[2]) << 8) | static_cast<std::uint32_t> (p[3]);
}

bool hasTag (const unsigned char* p, const char* tag) noexcept
{
    return std::memcmp (p, tag, 4) == 0;
}

/** Whether tag is one of the null-terminated list of tags. */
bool isOneOf (const unsigned char* tag, const char* const* tags) noexcept
{
    for (; *tags != nullptr; ++tags)
        if (hasTag (tag, *tags))
            return true;
    return false;
}

/** AIFF marker and comment chunks start with a count of entries of at least 8 bytes each, which the framework's
    reader expands into strings whatever the chunk's size: all of them must lie inside the chunk. */
bool aiffListFits (const unsigned char* header, std::uint64_t length) noexcept
{
    if (! hasTag (header, "MARK") && ! hasTag (header, "COMT"))
        return true;
    if (length < 2)
        return false;
    const std::uint64_t count = (static_cast<std::uint64_t> (header[8]) << 8) | header[9];
    return 2 + 8 * count <= length;
}

/** Chunks from offset 12 on. Every chunk a reader takes into memory must fit in the file and be of a size that
    metadata has; an unknown chunk (which readers skip) running past the end ends the walk, as nothing after it can
    be read. */
bool chunksFit (const unsigned char* bytes, std::size_t size, bool bigEndian, const char* const* readTags) noexcept
{
    std::size_t offset = 12;
    while (size - offset >= 8)
    {
        const auto* header = bytes + offset;
        const std::uint64_t length = bigEndian ? readBigEndian (header + 4) : readLittleEndian (header + 4);
        const std::uint64_t available = size - offset - 8;

        if (length > available)
            return ! isOneOf (header, readTags);
        if (isOneOf (header, readTags)
            && (length > static_cast<std::uint64_t> (maxMetadataChunkBytes) || (bigEndian && ! aiffListFits (header, length))))
            return false;

        offset += 8 + static_cast<std::size_t> (length) + static_cast<std::size_t> (length & 1); // chunks are padded to even
        if (offset >= size)
            break;
    }
    return true;
}

// The chunks the framework's readers take into memory (or walk inside) by their declared size.
constexpr const char* waveReadTags[] = { "fmt ", "ds64", "bext", "smpl", "inst", "INST", "cue ",
                                         "axml", "iXML", "LIST", "acid", "Trkn", nullptr };
constexpr const char* aiffReadTags[] = { "FVER", "COMM", "MARK", "COMT", "INST", "basc", "cate", nullptr };

// The chunks of those that carry only metadata (markers, loops, text, tags): a wavetable needs none of them.
constexpr const char* waveMetadataTags[] = { "bext", "smpl", "inst", "INST", "cue ", "axml",
                                             "iXML", "LIST", "acid", "Trkn", nullptr };
constexpr const char* aiffMetadataTags[] = { "MARK", "COMT", "INST", "basc", "cate", nullptr };

/** A tag no reader knows, so every reader skips the chunk by its size. */
constexpr char hiddenTag[] = "vzMD";
} // namespace

void hideMetadataChunks (void* data, std::size_t size) noexcept
{
    if (data == nullptr || size < 12)
        return;

    auto* bytes = static_cast<unsigned char*> (data);
    const bool isWave = (hasTag (bytes, "RIFF") || hasTag (bytes, "RF64")) && hasTag (bytes + 8, "WAVE");
    const bool isAiff = hasTag (bytes, "FORM") && (hasTag (bytes + 8, "AIFF") || hasTag (bytes + 8, "AIFC"));
    if (! isWave && ! isAiff)
        return;

    std::size_t offset = 12;
    while (size - offset >= 8)
    {
        auto* header = bytes + offset;
        const std::uint64_t length = isAiff ? readBigEndian (header + 4) : readLittleEndian (header + 4);
        if (length > size - offset - 8)
            break;
        // The WAV reader stops at an unknown chunk of size 0, so those stay (an empty chunk holds nothing to misread).
        if (isOneOf (header, isAiff ? aiffMetadataTags : waveMetadataTags) && (isAiff || length > 0))
            std::memcpy (header, hiddenTag, 4);
        offset += 8 + static_cast<std::size_t> (length) + static_cast<std::size_t> (length & 1);
        if (offset >= size)
            break;
    }
}

bool chunkSizesFitFile (const void* data, std::size_t size) noexcept
{
    if (data == nullptr || size < 12)
        return true;

    const auto* bytes = static_cast<const unsigned char*> (data);
    if ((hasTag (bytes, "RIFF") || hasTag (bytes, "RF64")) && hasTag (bytes + 8, "WAVE"))
        return chunksFit (bytes, size, false, waveReadTags);
    if (hasTag (bytes, "FORM") && (hasTag (bytes + 8, "AIFF") || hasTag (bytes + 8, "AIFC")))
        return chunksFit (bytes, size, true, aiffReadTags);
    return true;
}

bool claimFitsFile (std::int64_t claimedFrames, std::int64_t fileBytes, int bytesPerFrame) noexcept
{
    if (claimedFrames < 0 || fileBytes < 0)
        return false;
    if (bytesPerFrame <= 0)
        return claimedFrames / maxFramesPerCompressedByte <= fileBytes;
    return claimedFrames <= fileBytes / bytesPerFrame;
}

bool uncompressedLayoutIsReadable (unsigned int numChannels, unsigned int bitsPerSample) noexcept
{
    if (numChannels < 1 || numChannels > static_cast<unsigned int> (maxWavetableChannels))
        return false;
    switch (bitsPerSample)
    {
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

} // namespace vorzel
