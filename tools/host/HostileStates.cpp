#include "HostileStates.h"

#include "HostStateFormats.h"

namespace vorzel::host
{
namespace
{
const char* const privateDataIdentifier = "JUCEPrivateData"; // the VST3 wrapper's mark at the end of its trailer

/** `pluginPart`, then the VST3 wrapper's trailer around `privateData`, its size field saying `claimedSize`. */
juce::MemoryBlock withTrailer (const juce::MemoryBlock& pluginPart, const juce::MemoryBlock& privateData, juce::int64 claimedSize)
{
    juce::MemoryOutputStream out;
    out.write (pluginPart.getData(), pluginPart.getSize());
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    out.writeInt64 (claimedSize);
    out << privateDataIdentifier;
    return out.getMemoryBlock();
}

/** A value tree in the framework's binary form, each level holding the next: `depth` levels in a few bytes each. */
juce::MemoryBlock nestedTrees (int depth)
{
    juce::MemoryOutputStream out;
    for (int level = 0; level < depth; ++level)
    {
        out.writeString ("t");
        out.writeCompressedInt (0);                         // no properties
        out.writeCompressedInt (level + 1 < depth ? 1 : 0); // one child, the next level
    }
    return out.getMemoryBlock();
}
} // namespace

std::vector<HostileState> makeHostileStates (const juce::String& formatName, const juce::String& lv2Uri,
                                             const juce::MemoryBlock& soundPluginState)
{
    std::vector<HostileState> states;
    if (formatName == "VST3")
    {
        const auto component = [&] (const juce::String& description, const juce::MemoryBlock& componentState) {
            states.push_back ({ description, makeHostState (formatName, lv2Uri, componentState) });
        };

        juce::MemoryOutputStream shortest; // the 23 bytes: a size of 0x7fffffff, then the identifier
        shortest.writeInt64 (0x7fffffff);
        shortest << privateDataIdentifier;
        component ("a 23-byte component state whose trailer claims 0x7fffffff bytes", shortest.getMemoryBlock());

        juce::MemoryOutputStream noRoom; // a truthful size of 0, but no room for the trailer's leading zero
        noRoom.writeInt64 (0);
        noRoom << privateDataIdentifier;
        component ("a 23-byte component state whose empty trailer lacks its leading field", noRoom.getMemoryBlock());

        const juce::MemoryBlock someTree = nestedTrees (1);
        component ("the plug-in's state with a trailer claiming more bytes than the whole state",
                   withTrailer (soundPluginState, someTree, static_cast<juce::int64> (soundPluginState.getSize()) + 1000));

        const auto deep = nestedTrees (200000);
        component ("the plug-in's state with a trailer of 200000 nested trees (" + juce::String (deep.getSize()) + " bytes)",
                   withTrailer (soundPluginState, deep, static_cast<juce::int64> (deep.getSize())));
    }
    else if (formatName == "LV2")
    {
        const auto text = [&] (const juce::String& stateText) {
            states.push_back ({ "the state string \"" + stateText + "\"", makeLv2HostStateFromText (lv2Uri, stateText) });
        };

        text ("-1.AAAA");                // a negative byte count
        text ("-2147483648.AAAA");       // the most negative int
        text ("12.AAAA");                // more bytes claimed than the digits hold
        text ("3.AAAAAAAAAAAAAAAAAAAA"); // more digits than three bytes need
        text ("3 .AAAA");                // a count that is not a plain number
        text ("no dot at all");          // no count
    }
    return states;
}
} // namespace vorzel::host
