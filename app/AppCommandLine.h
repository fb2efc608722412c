#pragma once

#include <juce_core/juce_core.h>

namespace vorzel
{

/** The standalone app's command line. The app takes no arguments of its own: --help (-h) and --version print their
    text and end without opening anything, so they work without a display; anything else is refused; no arguments
    open the window. */
struct AppCommandLine
{
    enum class Action
    {
        openWindow,
        showHelp,
        showVersion,
        refuse
    };

    /** Exit statuses, as the manual page lists them. */
    static constexpr int exitSuccess = 0;
    static constexpr int exitBadArgument = 1;
    static constexpr int exitNoDisplay = 2;

    Action action = Action::openWindow;
    juce::String error; // when refused: what was wrong, one line

    /** Reads the arguments after the program's name. Help or the version anywhere on the line wins, help first. */
    static AppCommandLine parse (const juce::StringArray& arguments);

    /** The texts the app prints, each ending in a new line: the usage (--help), "vorzel <version>" (--version), an
        error line, and the line it ends with when no display can be reached (`displayName`: the DISPLAY setting). */
    static juce::String usage();
    static juce::String versionLine();
    static juce::String errorLine (const juce::String& error);
    static juce::String noDisplayLine (const juce::String& displayName);
};

} // namespace vorzel
