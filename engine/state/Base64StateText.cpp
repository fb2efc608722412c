#include "engine/state/Base64StateText.h"

namespace vorzel
{
namespace
{
// The framework's digits (MemoryBlock's base64EncodingTable), in that order.
const char* const base64Digits = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr int maxCountDigits = 10; // the encoder writes the count as an unsigned int
} // namespace

std::optional<juce::MemoryBlock> decodeBase64StateText (const juce::String& text)
{
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > maxCountDigits)
        return std::nullopt;

    const auto count = text.substring (0, dot);
    const auto digits = text.substring (dot + 1);
    if (! count.containsOnly ("0123456789") || ! digits.containsOnly (base64Digits))
        return std::nullopt;

    const auto numBytes = count.getLargeIntValue();
    const auto numDigits = static_cast<juce::int64> (digits.length());
    // Six bits a digit: fewer digits would leave bytes undefined (the framework's decoder fills them with zeros).
    // The framework's encoder writes floor(8 n / 6) + 1 digits, one spare when 8 n is a multiple of 6; more would
    // be text joined on, which that decoder silently drops.
    if (numBytes > maxBase64StateBytes || numDigits < (numBytes * 8 + 5) / 6 || numDigits > numBytes * 8 / 6 + 1)
        return std::nullopt;

    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (text) || static_cast<juce::int64> (block.getSize()) != numBytes)
        return std::nullopt;
    return block;
}

} // namespace vorzel
