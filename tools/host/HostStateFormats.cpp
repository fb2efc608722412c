/*
 * Wraps a plug-in's own state in the container a VST3 or LV2 host stores it in: framework XML in
 * binary form, or Turtle text as UTF-8 bytes.
 */
#include "HostStateFormats.h"

#include "Lv2StateDirectory.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorzel::host
{
juce::MemoryBlock makeHostState (const juce::String& formatName, const juce::String& lv2Uri, const juce::MemoryBlock& pluginState)
{
    juce::MemoryBlock hostState;
    if (formatName == "VST3")
    {
        juce::XmlElement state ("VST3PluginState");
        // The framework's base64 text starts with the byte count and a dot, which its decoder
        // needs.
        state.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (state, hostState);
    }
    else if (formatName == "LV2")
    {
        hostState = makeLv2HostStateFromText (lv2Uri, pluginState.toBase64Encoding());
    }
    return hostState;
}

juce::MemoryBlock makeLv2HostStateFromText (const juce::String& lv2Uri, const juce::String& stateText)
{
    // The framework's LV2 host names the state it keeps after the plug-in: "<plug-in URI>/savedState".
    const auto turtle = makeLv2StateTurtleFromText (lv2Uri, stateText, lv2Uri + "/savedState");
    // The byte count leaves out the terminating null, so the block holds only Turtle text.
    return { turtle.toRawUTF8(), turtle.getNumBytesAsUTF8() };
}
} // namespace vorzel::host
