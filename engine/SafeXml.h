#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vorzel
{

/** Parses XML text from outside (host state, preset files) defensively: no DTDs or entity
    declarations, bounded nesting. Returns nothing for anything else. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** Unwraps a host-state blob ("VC2!", little-endian byte count, UTF-8 text) without reading past
    sizeInBytes; nothing when the blob is not in that form or not valid UTF-8 XML. */
std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes);

} // namespace vorzel
