/*
 * Turns a wavetable into one XML element and back with every sample value unchanged. Encoding maps
 * each sample to a whole multiple of 1/32767, takes differences, compresses them and writes
 * base64; decoding undoes these steps in reverse. The checksum covers the multiples, not the
 * compressed bytes, so it can be compared only once the differences are undone. Neither direction
 * keeps state between calls, and a failed step gives nothing rather than a partial table.
 */
#include "engine/state/EmbeddedTable.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace vorzel
{

namespace
{
constexpr int maxMultiple = 32767;

/** FNV-1a over the multiples as little-endian 16-bit values: a corrupt table is refused, never played. */
juce::String checksumOf (const std::vector<std::int16_t>& multiples)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto value : multiples)
    {
        const auto bits = static_cast<std::uint16_t> (value);
        for (const auto byte : { static_cast<std::uint8_t> (bits & 0xff), static_cast<std::uint8_t> (bits >> 8) })
        {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
    }
    // toHexString leaves out leading zeros, so the padding gives each checksum the same 16 digits;
    // decode compares the two as text.
    return juce::String::toHexString (static_cast<juce::int64> (hash)).paddedLeft ('0', 16);
}

/** Second differences modulo 2^16 (smooth cycles give small values), high bytes first, then low bytes. */
juce::MemoryBlock differencePlanes (const std::vector<std::int16_t>& multiples)
{
    const auto n = multiples.size();
    juce::MemoryBlock planes (2 * n);
    auto* high = static_cast<std::uint8_t*> (planes.getData());
    auto* low = high + n;
    std::uint16_t previous = 0, beforePrevious = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const auto value = static_cast<std::uint16_t> (multiples[i]);
        // The 16-bit wrap-around loses nothing, since the inverse wraps the same way. Multiples
        // 100, 200, 300 give residuals 100, 0, 0: a straight slope costs only zeros after its
        // start.
        const auto residual = static_cast<std::uint16_t> (value - 2u * previous + beforePrevious);
        high[i] = static_cast<std::uint8_t> (residual >> 8);
        low[i] = static_cast<std::uint8_t> (residual & 0xff);
        beforePrevious = previous;
        previous = value;
    }
    return planes;
}

// Rebuilds each value from the two before it, so the loop must run in order and a wrong residual
// carries into the values after it. The caller provides 2 * n bytes at high, the low plane
// starting at high + n. Residuals 100, 0, 0 give 100, then 0 + 200 - 0 = 200, then 0 + 400 - 100 =
// 300.
std::vector<std::int16_t> multiplesFromPlanes (const std::uint8_t* high, size_t n)
{
    const auto* low = high + n;
    std::vector<std::int16_t> multiples (n);
    std::uint16_t previous = 0, beforePrevious = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const auto residual = static_cast<std::uint16_t> ((high[i] << 8) | low[i]);
        const auto value = static_cast<std::uint16_t> (residual + 2u * previous - beforePrevious);
        multiples[i] = static_cast<std::int16_t> (value);
        beforePrevious = previous;
        previous = value;
    }
    return multiples;
}
} // namespace

juce::String EmbeddedTable::slotName (int slot)
{
    // Any slot number other than 1 counts as "A".
    return slot == 1 ? "B" : "A";
}

std::unique_ptr<juce::XmlElement> EmbeddedTable::encode (const WavetableTable& table, int slot)
{
    // The sign of both sizes is tested before they are cast to size_t, where a negative one would
    // turn into a huge count. The product must match the sample count because decode derives the
    // count from these two numbers alone.
    const auto count = table.samples.size();
    if (table.numFrames < 1 || table.cycleSize < minCycleSize || count > static_cast<size_t> (maxSamples)
        || count != static_cast<size_t> (table.numFrames) * static_cast<size_t> (table.cycleSize))
        return {};

    std::vector<std::int16_t> multiples (count);
    for (size_t i = 0; i < count; ++i)
    {
        const float sample = table.samples[i];
        const float scaled = sample * static_cast<float> (maxMultiple);
        // lround has no defined result for NaN or infinity, so these are refused before it.
        if (! std::isfinite (scaled))
            return {};
        const auto multiple = static_cast<int> (std::lround (scaled));
        // A sample of 0.5 scales to 16383.5 and rounds to 16384, but 16384 / 32767 is about
        // 0.500015, so the table is refused. The division must stay the same as the one in decode,
        // or this test proves nothing about what comes back.
        if (multiple < -maxMultiple || multiple > maxMultiple
            || static_cast<float> (multiple) / static_cast<float> (maxMultiple) != sample)
            return {}; // not a loader's sample: it would not come back exactly
        multiples[i] = static_cast<std::int16_t> (multiple);
    }

    const auto planes = differencePlanes (multiples);
    juce::MemoryOutputStream deflated;
    {
        // The inner scope ends the compressor before deflated is read, so the compressed stream is
        // complete by then.
        juce::GZIPCompressorOutputStream zip (deflated, 6); // the zlib format, as the reader expects
        if (! zip.write (planes.getData(), planes.getSize()))
            return {};
        zip.flush();
    }

    auto element = std::make_unique<juce::XmlElement> (tag);
    element->setAttribute ("slot", slotName (slot));
    // The stored path's file name; a table known by its name only is given a file name that reads back as that
    // name (a name holding a dot would otherwise lose what follows it at every save).
    auto fileName = fileNameOf (table.filePath);
    // A table named "Saw.v2" is stored as "Saw.v2.wav"; displayNameOf cuts at the last dot only
    // and gives "Saw.v2" again.
    if (fileName.isEmpty() && table.fileName.isNotEmpty())
        fileName = table.fileName + ".wav";
    element->setAttribute ("fileName", fileName);
    element->setAttribute ("cycleSize", table.cycleSize);
    element->setAttribute ("numFrames", table.numFrames);
    element->setAttribute ("encoding", encodingName);
    element->setAttribute ("checksum", checksumOf (multiples));
    const auto data = juce::Base64::toBase64 (deflated.getData(), deflated.getDataSize());
    // decode refuses text above this length, so a longer one is not written at all.
    if (data.length() > maxDataChars)
        return {};
    element->setAttribute (dataAttribute, data);
    return element;
}

std::optional<WavetableTable> EmbeddedTable::decode (const juce::XmlElement& state, int slot)
{
    const juce::XmlElement* element = nullptr;
    for (const auto* child : state.getChildWithTagNameIterator (tag))
    {
        if (child->getStringAttribute ("slot") == slotName (slot))
        {
            element = child;
            break;
        }
    }
    if (element == nullptr || element->getStringAttribute ("encoding") != encodingName)
        return std::nullopt;

    // Sizes first, before anything is allocated for them.
    const auto cycleSize = element->getStringAttribute ("cycleSize");
    const auto numFrames = element->getStringAttribute ("numFrames");
    // Digits only rules out a sign. Eight digits keep each number below 100,000,000, so the
    // product below stays under 10^16 and cannot overflow 64 bits.
    if (! cycleSize.containsOnly ("0123456789") || ! numFrames.containsOnly ("0123456789") || cycleSize.length() > 8
        || numFrames.length() > 8)
        return std::nullopt;
    const auto cycle = static_cast<juce::int64> (cycleSize.getLargeIntValue());
    const auto frames = static_cast<juce::int64> (numFrames.getLargeIntValue());
    if (cycle < minCycleSize || frames < 1 || cycle * frames > maxSamples)
        return std::nullopt;

    const auto& text = element->getStringAttribute (dataAttribute);
    // Padded base64 comes in groups of four characters; the length is checked before any of it is
    // decoded.
    if (text.isEmpty() || text.length() > maxDataChars || text.length() % 4 != 0)
        return std::nullopt;

    const auto n = static_cast<size_t> (cycle * frames);
    // The buffers can still be large after the size checks, so running out of memory is treated as
    // one more refusal.
    try
    {
        juce::MemoryOutputStream deflated;
        if (! juce::Base64::convertFromBase64 (deflated, text))
            return std::nullopt;

        // Read one byte more than the planes hold: a stream that goes on is as wrong as one that stops short.
        juce::MemoryInputStream source (deflated.getData(), deflated.getDataSize(), false);
        juce::GZIPDecompressorInputStream unzip (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
        std::vector<std::uint8_t> planes (2 * n + 1);
        size_t got = 0;
        while (got < planes.size())
        {
            const auto read =
                unzip.read (planes.data() + got, static_cast<int> (juce::jmin<size_t> (planes.size() - got, 1 << 20)));
            // End of stream and a read error both stop the loop; the byte count afterwards tells
            // whether the data was whole. With n = 4 the buffer takes up to 9 bytes, and only
            // exactly 8 are accepted.
            if (read <= 0)
                break;
            got += static_cast<size_t> (read);
        }
        if (got != 2 * n)
            return std::nullopt;

        const auto multiples = multiplesFromPlanes (planes.data(), n);
        // toLowerCase lets a checksum written in capitals match, since checksumOf gives lower-case
        // digits.
        if (checksumOf (multiples) != element->getStringAttribute ("checksum").toLowerCase())
            return std::nullopt;

        WavetableTable table;
        table.samples.resize (n);
        for (size_t i = 0; i < n; ++i)
        {
            // -32768 fits in 16 bits but encode never writes it, and it would become a sample
            // below -1.
            if (multiples[i] < -maxMultiple)
                return std::nullopt;
            table.samples[i] = static_cast<float> (multiples[i]) / static_cast<float> (maxMultiple);
        }
        table.numFrames = static_cast<int> (frames);
        table.cycleSize = static_cast<int> (cycle);
        table.fileName = displayNameOf (element->getStringAttribute ("fileName"));
        return table;
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
}

juce::String EmbeddedTable::fileNameOf (const juce::String& path)
{
    // Text without the separator passes through whole, so the two cuts can be chained: "a/b\c.wav"
    // becomes "b\c.wav", then "c.wav".
    return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}

juce::String EmbeddedTable::displayNameOf (const juce::String& fileName)
{
    const auto stem = fileName.upToLastOccurrenceOf (".", false, false);
    // A name such as ".wav" has nothing before its last dot and is kept whole rather than shown as
    // empty.
    return stem.isNotEmpty() ? stem : fileName;
}

} // namespace vorzel
