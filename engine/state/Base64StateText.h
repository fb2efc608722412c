#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vorzel
{

/** Longest state the checked decoder takes: the framework's decoder counts the bits it writes in an int. */
constexpr juce::int64 maxBase64StateBytes = 128 * 1024 * 1024;

/** Decodes a state kept as the framework's base64 text (MemoryBlock::toBase64Encoding: the byte count in decimal,
    a dot, then the framework's own base64 digits), as the LV2 wrapper and the standalone app's settings keep it.
    The framework's decoder believes the byte count and allocates it ("-1.AAAA" asks for 2^64 - 1 bytes); this one
    takes only text that the encoder writes: a plain decimal count up to maxBase64StateBytes, then just enough
    digits for that many bytes (or the one spare digit the encoder may add), and nothing else. Anything else gives
    nothing. */
std::optional<juce::MemoryBlock> decodeBase64StateText (const juce::String& text);

} // namespace vorzel
