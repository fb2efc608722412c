/*
 * Turns the arguments into one action, with a message when they are refused, and builds the text
 * for each outcome. Everything here returns a value and prints nothing, so choosing the stream and
 * the exit status is left to the caller. Error texts go through errorLine, which gives them one
 * prefix and one line end.
 */
#include "app/AppCommandLine.h"

namespace vorzel
{

AppCommandLine AppCommandLine::parse (const juce::StringArray& arguments)
{
    AppCommandLine result;
    // The whole line is searched before anything is refused, so "--foo --help" shows the help and
    // not an error about "--foo".
    if (arguments.contains ("--help") || arguments.contains ("-h"))
        result.action = Action::showHelp;
    else if (arguments.contains ("--version"))
        result.action = Action::showVersion;
    else if (! arguments.isEmpty())
    {
        // Reached only when no known option occurs anywhere on the line, so the first argument is
        // sure to be unknown. It alone is quoted; later ones go unmentioned.
        const auto& first = arguments[0];
        result.action = Action::refuse;
        result.error = first.startsWith ("-") ? "unknown option '" + first + "' (see --help)"
                                              : "unexpected argument '" + first + "' (see --help)";
    }
    return result;
}

juce::String AppCommandLine::usage()
{
    return "Usage: vorzel [--help | --version]\n"
           "\n"
           "Opens the Vorzel synthesizer in a window of its own. It plays on the audio device and takes MIDI\n"
           "from the inputs chosen under Options > Audio/MIDI Settings...; the computer keyboard and the\n"
           "on-screen keyboard play it too.\n"
           "\n"
           "  --help, -h    show this text\n"
           "  --version     show the version\n"
           "\n"
           "The window needs a display (the DISPLAY variable names it); the options above need none.\n"
           "Exit status: 0 closed normally; 1 bad argument; 2 no display to open the window on.\n"
           "Errors are one line on stderr.\n";
}

juce::String AppCommandLine::versionLine()
{
    return juce::String ("vorzel ") + JucePlugin_VersionString + "\n";
}

juce::String AppCommandLine::errorLine (const juce::String& error)
{
    return "vorzel: " + error + "\n";
}

juce::String AppCommandLine::noDisplayLine (const juce::String& displayName)
{
#if JUCE_LINUX || JUCE_BSD
    if (displayName.isEmpty())
        return errorLine ("cannot open a window: no display (DISPLAY is not set)");
    return errorLine ("cannot open a window: the display '" + displayName + "' cannot be reached");
#else
    juce::ignoreUnused (displayName);
    return errorLine ("cannot open a window: no display found");
#endif
}

} // namespace vorzel
