// vorzel-host-check: loads the VST3 or LV2 build through the framework's own plug-in hosting code and checks it
// as a host would. Prints one PASS/FAIL line per check and a closing "N passed, M failed"; exits non-zero on any
// failure.
//
//   vorzel-host-check --vst3 <Vorzel.vst3 bundle> [options]
//   vorzel-host-check --lv2 <folder holding Vorzel.lv2> --uri <plug-in URI> [options]
//
// options: --state <the plug-in's own state blob, naming wavetables> (required: the processing checks need sound)
//          --name <expected name, "Vorzel"> --manufacturer <expected manufacturer, "Vorzel">
//          --version <expected version; not checked when not given>
//          --parameters <count, 118> --first-parameter <name, "Evo Cycle Time (s)">
//          --last-parameter <name, "Evo Phase Carry"> --seed <number>
//          --checks <comma-separated names; default "description,parameters,round-trip,processing,oversized">;
//                   "hostile-states" restores states no plug-in wrote (a crafted VST3 trailer, LV2 "-1.AAAA", ...)

#include "HostChecks.h"
#include "HostStateFormats.h"
#include "HostileStates.h"
#include "ToolArguments.h"
#include "engine/platform/RegularFile.h"

namespace
{
using vorzel::tools::argumentFile;
using vorzel::tools::optionValue;

int usage (const juce::String& problem)
{
    std::cerr << "vorzel-host-check: " << problem << "\n"
              << "usage: vorzel-host-check (--vst3 BUNDLE | --lv2 FOLDER --uri URI) --state BLOB [--name N]"
                 " [--manufacturer M] [--version V] [--parameters COUNT] [--first-parameter NAME] [--last-parameter NAME]"
                 " [--seed S] [--checks NAME,...]\n";
    return 2;
}

const juce::StringArray allChecks { "description", "parameters", "round-trip", "processing", "oversized", "hostile-states" };
const char* const defaultChecks = "description,parameters,round-trip,processing,oversized";

int run (const juce::StringArray& args)
{
    using namespace vorzel::host;

    const auto stateFile = argumentFile (optionValue (args, "--state"));
    // Through the checked reader, as every file our programs read: a regular file of at most the largest state.
    const auto read =
        optionValue (args, "--state").isEmpty() ? std::nullopt : vorzel::readRegularFile (stateFile, 64 * 1024 * 1024);
    if (! read.has_value() || read->isEmpty())
        return usage ("cannot read the state blob given with --state");
    const juce::MemoryBlock& pluginState = *read;

    const auto checks = juce::StringArray::fromTokens (optionValue (args, "--checks", defaultChecks), ",", "");
    for (const auto& name : checks)
        if (! allChecks.contains (name))
            return usage ("unknown check \"" + name + "\" (known: " + allChecks.joinIntoString (", ") + ")");

    juce::String error;
    std::unique_ptr<PluginUnderTest> plugin;
    if (args.contains ("--vst3"))
        plugin = PluginUnderTest::scanVst3 (argumentFile (optionValue (args, "--vst3")), error);
    else if (args.contains ("--lv2") && args.contains ("--uri"))
        plugin = PluginUnderTest::scanLv2 (argumentFile (optionValue (args, "--lv2")), optionValue (args, "--uri"), error);
    else
        return usage ("name a VST3 bundle or an LV2 folder and URI");

    CheckReport report;
    if (report.expect (plugin != nullptr, "the host's scan finds the plug-in" + (error.isEmpty() ? "" : ": " + error)))
    {
        HostExpectations expected;
        expected.name = optionValue (args, "--name", "Vorzel");
        expected.manufacturer = optionValue (args, "--manufacturer", "Vorzel");
        expected.version = optionValue (args, "--version");
        expected.numParameters = optionValue (args, "--parameters", "118").getIntValue();
        expected.firstParameterName = optionValue (args, "--first-parameter", "Evo Cycle Time (s)");
        expected.lastParameterName = optionValue (args, "--last-parameter", "Evo Phase Carry");
        const auto seed = optionValue (args, "--seed", "20261215").getLargeIntValue();
        std::cout << "host-check " << plugin->getDescription().pluginFormatName << ", seed " << seed << std::endl;

        // The host restores a session in its own format: the plug-in's state as this host would have saved it.
        const auto& description = plugin->getDescription();
        const auto soundState = makeHostState (description.pluginFormatName, description.fileOrIdentifier, pluginState);
        HostChecks host (*plugin, expected, soundState, seed, report);
        if (checks.contains ("description"))
            host.checkDescription();
        if (checks.contains ("parameters"))
            host.checkParameters();
        if (checks.contains ("round-trip"))
            host.checkStateRoundTrip();
        if (checks.contains ("processing"))
            host.checkRandomProcessing();
        if (checks.contains ("oversized"))
            host.checkOversizedBlocks();
        if (checks.contains ("hostile-states"))
            host.checkHostileStates (makeHostileStates (description.pluginFormatName, description.fileOrIdentifier, pluginState));
    }

    std::cout << report.numPassed() << " passed, " << report.numFailed() << " failed" << std::endl;
    return report.numFailed() == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    return vorzel::tools::runTool (argc, argv, run);
}
