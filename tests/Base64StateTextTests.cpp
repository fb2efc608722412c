/*
 * Checks that decodeBase64StateText reads the text juce::MemoryBlock writes, a byte count, a dot
 * and then the digits, and refuses anything that strays from that form. One test encodes generated
 * blocks and compares the decoded bytes; the other alters a valid three-byte text, or uses short
 * handmade ones, and expects no value back.
 */
#include "engine/state/Base64StateText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorzel;

namespace
{
juce::MemoryBlock patternBlock (size_t size)
{
    juce::MemoryBlock block (size);
    // 37 is odd, so the values (11, 48, 85 and on) repeat only after 256 bytes. No two bytes of a
    // block tested here are equal, and a swapped or shifted byte shows.
    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<char> ((i * 37 + 11) & 0xff);
    return block;
}

// The framework's own MemoryBlock comparison hands a null pointer to memcmp for an empty block.
std::vector<char> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const char*> (block.getData());
    return data == nullptr ? std::vector<char>{} : std::vector<char> (data, data + block.getSize());
}
} // namespace

TEST (Base64StateText, DecodesWhatTheFrameworkEncodes)
{
    // A digit carries six bits, so consecutive sizes cover each way the last digit can be partly
    // filled. Size 0 must decode to an empty block, not to a refusal.
    for (size_t size = 0; size <= 200; ++size)
    {
        const auto block = patternBlock (size);
        const auto decoded = decodeBase64StateText (block.toBase64Encoding());
        ASSERT_TRUE (decoded.has_value()) << size << " bytes: " << block.toBase64Encoding();
        EXPECT_EQ (bytesOf (*decoded), bytesOf (block)) << size << " bytes";
    }
}

TEST (Base64StateText, RefusesTextTheEncoderNeverWrites)
{
    const auto threeBytes = patternBlock (3).toBase64Encoding(); // "3." and four digits
    const auto digitsOfThree = threeBytes.fromFirstOccurrenceOf (".", false, false);
    struct Case
    {
        const char* name;
        juce::String text;
    };
    // Four digits hold 24 bits, or three bytes, which is why "12.AAAA" claims too much. 2^32 would
    // wrap to 0 in 32 bits, and the eleven-figure count equals 3, so its length alone refuses it.
    const Case cases[] = {
        { "a negative count (the framework's decoder asks for 2^64 - 1 bytes)", "-1.AAAA" },
        { "the most negative int", "-2147483648.AAAA" },
        { "a count of 2^32", "4294967296.AAAAAAAAAAAAAAAAAAAAAAAAAA" },
        { "more bytes claimed than the digits hold", "12.AAAA" },
        { "one digit short", "3." + digitsOfThree.substring (0, 3) },
        { "one digit more", threeBytes + "A" },
        { "digits joined on", threeBytes + "AAAA" },
        { "a plus sign", "+3." + digitsOfThree },
        { "a space in the count", "3 ." + digitsOfThree },
        { "a space in the digits", "3." + digitsOfThree.substring (0, 2) + " " + digitsOfThree.substring (2) },
        { "a slash, not one of the framework's digits", "3." + digitsOfThree.substring (0, 3) + "/" },
        { "a line break", "3." + digitsOfThree + "\n" },
        { "no count", ".AAAA" },
        { "no dot", "AAAA" },
        { "a count of eleven figures", "00000000003." + digitsOfThree },
        { "empty", "" },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (decodeBase64StateText (c.text).has_value()) << c.name << ": \"" << c.text << "\"";
}
