/*
 * Finds one plug-in through a framework format object and creates instances of it on demand. A
 * scan lists the plug-in types at a given place and goes on only if there is exactly one. The
 * format object then moves into the result beside a copy of the description, because creating an
 * instance needs both.
 */
#include "PluginUnderTest.h"

namespace vorzel::host
{
namespace
{
// Passes ownership of the sole description to the caller: removeAndReturn detaches it from the
// array, which would otherwise delete it too. With none or several found, it sets the error and
// returns null.
std::unique_ptr<juce::PluginDescription> takeOnlyResult (juce::OwnedArray<juce::PluginDescription>& found,
                                                         const juce::String& where, juce::String& error)
{
    if (found.size() != 1)
    {
        error = "expected exactly one plug-in in " + where + ", the scan found " + juce::String (found.size());
        return {};
    }
    return std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
}
} // namespace

PluginUnderTest::PluginUnderTest (std::unique_ptr<juce::AudioPluginFormat> formatToUse, const juce::PluginDescription& found) :
    format (std::move (formatToUse)), description (found)
{
}

std::unique_ptr<PluginUnderTest> PluginUnderTest::scanVst3 (const juce::File& bundle, juce::String& error)
{
    auto vst3 = std::make_unique<juce::VST3PluginFormat>();
    if (! bundle.isDirectory())
    {
        error = "no VST3 bundle at " + bundle.getFullPathName();
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> found;
    vst3->findAllTypesForFile (found, bundle.getFullPathName());
    const auto only = takeOnlyResult (found, bundle.getFullPathName(), error);
    if (only == nullptr)
        return {};
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<PluginUnderTest> (new PluginUnderTest (std::move (vst3), *only));
}

std::unique_ptr<PluginUnderTest> PluginUnderTest::scanLv2 (const juce::File& searchFolder, const juce::String& uri,
                                                           juce::String& error)
{
    auto lv2 = std::make_unique<juce::LV2PluginFormat>();
    if (! searchFolder.isDirectory())
    {
        error = "no LV2 folder at " + searchFolder.getFullPathName();
        return {};
    }

    // LV2 identifies a plug-in by URI, not by file path, so the folder is searched first and the
    // lookup below takes the URI. The flags ask for a recursive search without plug-ins that need
    // asynchronous creation.
    const auto uris = lv2->searchPathsForPlugins (juce::FileSearchPath (searchFolder.getFullPathName()), true, false);
    if (! uris.contains (uri))
    {
        error = "the LV2 scan of " + searchFolder.getFullPathName() + " did not find <" + uri + ">";
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> found;
    lv2->findAllTypesForFile (found, uri);
    const auto only = takeOnlyResult (found, "<" + uri + ">", error);
    if (only == nullptr)
        return {};
    return std::unique_ptr<PluginUnderTest> (new PluginUnderTest (std::move (lv2), *only));
}

std::unique_ptr<juce::AudioPluginInstance> PluginUnderTest::createInstance (double sampleRate, int blockSize,
                                                                            juce::String& error) const
{
    auto instance = format->createInstanceFromDescription (description, sampleRate, blockSize, error);
    // Gives the caller a reason even when the format left the text empty.
    if (instance == nullptr && error.isEmpty())
        error = "the format returned no instance";
    return instance;
}
} // namespace vorzel::host
