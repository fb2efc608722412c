#include "engine/state/Base64StateText.h"

#include <gtest/gtest.h>

using namespace vorzel;

namespace
{
juce::MemoryBlock patternBlock (size_t size)
{
    juce::MemoryBlock block (size);
    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<char> ((i * 37 + 11) & 0xff);
    return block;
}
} // namespace

TEST (Base64StateText, DecodesWhatTheFrameworkEncodes)
{
    for (size_t size = 0; size <= 200; ++size)
    {
        const auto block = patternBlock (size);
        const auto decoded = decodeBase64StateText (block.toBase64Encoding());
        ASSERT_TRUE (decoded.has_value()) << size << " bytes: " << block.toBase64Encoding();
        EXPECT_EQ (*decoded, block) << size << " bytes";
    }
}

TEST (Base64StateText, DecodesTheShortestSpellingToo)
{
    // Three bytes take exactly four digits; the framework's encoder adds a spare fifth, other writers do not.
    const auto block = patternBlock (3);
    const auto framework = block.toBase64Encoding();
    ASSERT_EQ (framework.length(), 2 + 5);
    const auto decoded = decodeBase64StateText (framework.dropLastCharacters (1));
    ASSERT_TRUE (decoded.has_value());
    EXPECT_EQ (*decoded, block);
}

TEST (Base64StateText, RefusesTextTheEncoderNeverWrites)
{
    const auto threeBytes = patternBlock (3).toBase64Encoding(); // "3." and five digits
    const auto digitsOfThree = threeBytes.fromFirstOccurrenceOf (".", false, false);
    struct Case
    {
        const char* name;
        juce::String text;
    };
    const Case cases[] = {
        { "a negative count (the framework's decoder asks for 2^64 - 1 bytes)", "-1.AAAA" },
        { "the most negative int", "-2147483648.AAAA" },
        { "a count of 2^32", "4294967296.AAAAAAAAAAAAAAAAAAAAAAAAAA" },
        { "more bytes claimed than the digits hold", "12.AAAA" },
        { "one digit short", "3." + digitsOfThree.substring (0, 3) },
        { "digits joined on", threeBytes + "AA" },
        { "a plus sign", "+3." + digitsOfThree },
        { "a space in the count", "3 ." + digitsOfThree },
        { "a space in the digits", "3." + digitsOfThree.substring (0, 2) + " " + digitsOfThree.substring (2) },
        { "a slash, not one of the framework's digits", "3." + digitsOfThree.substring (0, 4) + "/" },
        { "a line break", "3." + digitsOfThree + "\n" },
        { "no count", ".AAAA" },
        { "no dot", "AAAA" },
        { "a count of eleven figures", "00000000003." + digitsOfThree },
        { "empty", "" },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (decodeBase64StateText (c.text).has_value()) << c.name << ": \"" << c.text << "\"";
}
