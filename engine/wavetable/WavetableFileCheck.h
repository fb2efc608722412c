#pragma once

#include <cstddef>
#include <cstdint>

namespace vorzel
{

/** The most samples a wavetable may hold: 8192 frames of 2048 samples, far beyond any real table, and
    still only 64 MB of floats. Longer files are refused rather than read. */
constexpr std::int64_t maxWavetableSamples = std::int64_t { 1 } << 24;

/** Wavetable files above this size are refused before they are read. */
constexpr std::int64_t maxWavetableFileBytes = std::int64_t { 256 } << 20;

/** The largest metadata chunk (markers, comments, text, loops) a wavetable file may carry: the framework's readers
    expand these into strings, many times their size. */
constexpr std::int64_t maxMetadataChunkBytes = std::int64_t { 1 } << 20;

/** Walks the chunks of a RIFF (WAV, RF64) or FORM (AIFF, AIFC) file and checks that every chunk the
    framework's readers take into memory lies inside the file and is at most maxMetadataChunkBytes, and that an
    AIFF marker or comment chunk holds all the entries it counts, so no reader allocates, reads or loops over
    what a lying header claims. The audio data may claim more than is there (RF64 gives its real size
    elsewhere): the loader compares the reader's length with the file's size. Files in any other container
    pass unchanged: their decoders bound themselves. */
bool chunkSizesFitFile (const void* data, std::size_t size) noexcept;

/** The most sample frames a compressed (FLAC or Ogg Vorbis) file can carry per byte: a FLAC frame of at least 10
    bytes holds at most 65535 samples, a Vorbis packet at most 8192. Real files stay far below (silence in FLAC
    takes a few hundred samples per byte). */
constexpr std::int64_t maxFramesPerCompressedByte = 8192;

/** Renames the metadata chunks (markers, loops, comments, text, tags) of a WAV or AIFF file held in memory, up to
    the first chunk that runs past the end, to a tag no reader knows, so the framework's readers skip them instead
    of parsing them: a wavetable needs only the format and the samples, and the metadata parsers have read past
    their buffers on crafted chunks. Call it on files that passed chunkSizesFitFile. Other files stay as they are. */
void hideMetadataChunks (void* data, std::size_t size) noexcept;

/** Whether a file of fileBytes can really hold the claimed number of sample frames: of bytesPerFrame bytes each
    for an uncompressed file, and at most maxFramesPerCompressedByte per byte for a compressed one
    (bytesPerFrame 0). */
bool claimFitsFile (std::int64_t claimedFrames, std::int64_t fileBytes, int bytesPerFrame) noexcept;

/** The most channels an uncompressed wavetable file may have (only the first is read). */
constexpr int maxWavetableChannels = 64;

/** Whether an uncompressed (WAV or AIFF) file's sample layout is one its reader can read: 1 to
    maxWavetableChannels channels of 8, 16, 24 or 32 bits. The framework's readers copy whole sample frames through
    a buffer of a few kilobytes and never move on when a frame is larger than that, and at any other bit depth they
    read nothing but silence. */
bool uncompressedLayoutIsReadable (unsigned int numChannels, unsigned int bitsPerSample) noexcept;

} // namespace vorzel
