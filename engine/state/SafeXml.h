#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vorzel
{

/** The plain part of a state (everything but its embedded tables' data) is at most this long, in bytes. */
constexpr int maxPlainStateTextBytes = 4 * 1024 * 1024;
/** The longest data text one embedded table may have, and how many such texts a state may hold (one per slot). */
constexpr int maxEmbeddedDataChars = 12 * 1024 * 1024;
constexpr int maxEmbeddedDataTexts = 2;
/** The longest state text read at all: the plain part and both tables' data. */
constexpr int maxStateTextBytes = maxPlainStateTextBytes + maxEmbeddedDataTexts * maxEmbeddedDataChars;

/** How much XML text from outside may hold: in all, and outside the embedded tables' data texts. */
struct XmlTextLimits
{
    size_t maxBytes = 0;
    size_t maxPlainBytes = 0;
};
/** The limits of a state (host state, preset). */
constexpr XmlTextLimits stateTextLimits { static_cast<size_t> (maxStateTextBytes), static_cast<size_t> (maxPlainStateTextBytes) };

/** True when text from outside holds nothing but what a state writer produces: an optional XML declaration
    and one tree of elements with quoted attributes (predefined and numeric entities only), no comments,
    CDATA, processing instructions, DOCTYPEs or text content, no duplicate attributes, shallow nesting and
    a bounded size: maxPlainStateTextBytes, beyond which only the "data" attributes of up to two
    "EmbeddedWavetable" elements may go, each of at most maxEmbeddedDataChars base64 digits. A single iterative pass; the
   framework's parser only ever sees text that passed it. */
bool isPlainStateXml (const juce::String& text);
/** The same checks with other size limits (a settings file, whose values may be long). */
bool isPlainXml (const juce::String& text, XmlTextLimits limits);

/** Parses XML text from outside (host state, preset files) defensively: refused unless isPlainStateXml
    holds and the framework's parser reports no error. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, XmlTextLimits limits = stateTextLimits);

/** Reads an XML file from outside (preset, settings) with every check: only a regular file of at most maxBytes
    is read (a FIFO or device in its place is never waited on), its text must be UTF-8 (a byte-order mark is
    skipped) or UTF-16 with its mark, and then pass parseUntrustedXml. Nothing when any check fails. */
std::unique_ptr<juce::XmlElement> readUntrustedXmlFile (const juce::File& file, juce::int64 maxBytes,
                                                        XmlTextLimits limits = stateTextLimits);

/** Unwraps a host-state blob ("VC2!", little-endian byte count, UTF-8 text) without reading past
    sizeInBytes; nothing when the blob is not in that form or not valid UTF-8 XML. */
std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes);

} // namespace vorzel
