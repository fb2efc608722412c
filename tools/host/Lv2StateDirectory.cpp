/*
 * Builds the Turtle text of an LV2 preset that carries a plug-in state as a single string, and
 * writes it to disk next to a manifest. The blob version encodes to base64 and hands over to the
 * text version, so real and crafted states share one layout.
 */
#include "Lv2StateDirectory.h"

namespace vorzel::host
{
namespace
{
// Both documents begin with this block, since Turtle needs a prefix declared before a short name
// such as pset:Preset uses it.
const char* const prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";
} // namespace

juce::String makeLv2StateTurtleFromText (const juce::String& pluginUri, const juce::String& stateText,
                                         const juce::String& subjectUri)
{
    jassert (! stateText.containsAnyOf ("\"\\\r\n"));
    // A plain literal (no datatype) is what LV2 hosts read back as an atom string, the only type the wrapper
    // accepts for this property.
    return juce::String (prefixes) + "<" + subjectUri + ">\n"
           + "\ta pset:Preset ;\n"
             "\tlv2:appliesTo <"
           + pluginUri + "> ;\n"
           + "\tstate:state [\n"
             "\t\t<"
           + pluginUri + ":StateString> \"" + stateText + "\"\n" + "\t] .\n";
}

juce::String makeLv2StateTurtle (const juce::String& pluginUri, const juce::MemoryBlock& hostState,
                                 const juce::String& subjectUri)
{
    // Base64 text needs no escaping inside a Turtle string.
    return makeLv2StateTurtleFromText (pluginUri, hostState.toBase64Encoding(), subjectUri);
}

bool writeLv2StateDirectory (const juce::File& directory, const juce::String& pluginUri, const juce::MemoryBlock& hostState)
{
    // This also succeeds when the directory already exists, so a second run replaces the two files
    // in place.
    if (! directory.createDirectory())
        return false;

    const auto manifest = juce::String (prefixes) + "<state.ttl>\n"
                          + "\ta pset:Preset ;\n"
                            "\tlv2:appliesTo <"
                          + pluginUri + "> ;\n" + "\trdfs:seeAlso <state.ttl> .\n";

    // The state file is tried only after the manifest is written. Its subject is left empty and so
    // becomes <>, which resolves to state.ttl, the name the manifest lists.
    return directory.getChildFile ("manifest.ttl").replaceWithText (manifest)
           && directory.getChildFile ("state.ttl").replaceWithText (makeLv2StateTurtle (pluginUri, hostState));
}
} // namespace vorzel::host
