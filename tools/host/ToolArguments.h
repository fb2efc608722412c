#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace vorzel::tools
{
/** The word after `name` on the command line ("--state FILE" gives FILE), or `fallback` when absent. */
inline juce::String optionValue (const juce::StringArray& args, const juce::String& name, const juce::String& fallback = {})
{
    const int i = args.indexOf (name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

/** A path given on the command line, relative to the working directory unless absolute. */
inline juce::File argumentFile (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** Runs a tool's body with the framework (message manager included) set up, handing it the arguments. */
template <typename Body> int runTool (int argc, char* argv[], Body&& body)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    return body (args);
}
} // namespace vorzel::tools
