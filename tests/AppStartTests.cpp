// How the app starts: its command line (read before any window or display is touched) and the executable it finds its
// factory library beside, however it was started.
#include "app/AppCommandLine.h"
#include "engine/platform/RunningProgram.h"

#include <gtest/gtest.h>

using vorzel::AppCommandLine;

// Each row pairs an argument list with the action and error text parse must give. The rows fix an
// order of precedence: --help wins even after --version, either wins over a bad argument before
// it, and with two bad arguments the first is the one named. So { "song.mid", "--bogus" } is
// refused for song.mid, with no word about --bogus.
TEST (AppCommandLine, HelpAndVersionWinAnywhereElseTheArgumentsAreRefused)
{
    using Action = AppCommandLine::Action;
    const struct
    {
        juce::StringArray arguments;
        Action action;
        // Empty in the rows that aren't refused: an option that wins must leave no message behind
        // from a bad argument it overrode.
        const char* error;
    } cases[] {
        { {}, Action::openWindow, "" },
        { { "--help" }, Action::showHelp, "" },
        { { "-h" }, Action::showHelp, "" },
        { { "--version" }, Action::showVersion, "" },
        { { "--version", "--help" }, Action::showHelp, "" },
        { { "--bogus", "--version" }, Action::showVersion, "" },
        { { "--bogus" }, Action::refuse, "unknown option '--bogus' (see --help)" },
        { { "-v" }, Action::refuse, "unknown option '-v' (see --help)" },
        { { "song.mid", "--bogus" }, Action::refuse, "unexpected argument 'song.mid' (see --help)" },
        { { "" }, Action::refuse, "unexpected argument '' (see --help)" },
    };
    for (const auto& c : cases)
    {
        const auto parsed = AppCommandLine::parse (c.arguments);
        EXPECT_EQ (parsed.action, c.action) << c.arguments.joinIntoString (" ");
        EXPECT_EQ (parsed.error, c.error) << c.arguments.joinIntoString (" ");
    }
}

TEST (AppCommandLine, TextsAreWhatTheManualPageSays)
{
    EXPECT_EQ (AppCommandLine::versionLine(), juce::String ("vorzel ") + JucePlugin_VersionString + "\n");
    const auto usage = AppCommandLine::usage();
    EXPECT_TRUE (usage.startsWith ("Usage: vorzel [--help | --version]\n"));
    EXPECT_TRUE (usage.endsWithChar ('\n'));
    // Only fragments are looked for, so the usage text may be reworded as long as the options, the
    // variable and the three statuses stay in it.
    for (const auto* mentioned : { "--help, -h", "--version", "DISPLAY", "0 closed normally", "1 bad argument", "2 no display" })
        EXPECT_TRUE (usage.contains (mentioned)) << mentioned;

    // Errors are one line, named after the program.
    for (const auto& line : { AppCommandLine::errorLine ("unknown option '--x' (see --help)"), AppCommandLine::noDisplayLine (""),
                              AppCommandLine::noDisplayLine (":150") })
    {
        EXPECT_TRUE (line.startsWith ("vorzel: ")) << line;
        // The first newline must also be the last character, which proves in one check that the
        // line ends with a newline and holds no other.
        EXPECT_EQ (line.indexOfChar ('\n'), line.length() - 1) << line;
    }
#if JUCE_LINUX
    EXPECT_EQ (AppCommandLine::noDisplayLine (""), "vorzel: cannot open a window: no display (DISPLAY is not set)\n");
    EXPECT_EQ (AppCommandLine::noDisplayLine (":150"), "vorzel: cannot open a window: the display ':150' cannot be reached\n");
#endif

    // The manual page lists the same options and exit statuses.
    const auto manual = juce::File (VORZEL_SOURCE_DIR).getChildFile ("packaging/linux/vorzel.1.in").loadFileAsString();
    ASSERT_TRUE (manual.isNotEmpty());
    for (const auto* option : { ".BR \\-\\-help \", \" \\-h", ".B \\-\\-version" })
        EXPECT_TRUE (manual.contains (option)) << option;
    // The newline after the number makes the match exact: status 1 is found as ".B 1" alone on its
    // line, not inside a longer number.
    for (const int status : { AppCommandLine::exitSuccess, AppCommandLine::exitBadArgument, AppCommandLine::exitNoDisplay })
        EXPECT_TRUE (manual.contains (".TP\n.B " + juce::String (status) + "\n")) << status;
    EXPECT_TRUE (manual.contains ("ends with status " + juce::String (AppCommandLine::exitNoDisplay)));
}

TEST (RunningProgram, IsTheRealExecutableWhateverTheWorkingFolder)
{
    // This test program is built into <build>/tests; the answer must not move with the working folder.
    const juce::File expected = juce::File (VORZEL_BUILD_DIR).getChildFile ("tests/vorzel_tests");
    ASSERT_TRUE (expected.existsAsFile());
    const auto before = juce::File::getCurrentWorkingDirectory();
    const auto elsewhere = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The working folder belongs to the whole process. A path worked out relative to it would now
    // resolve under the temporary folder and differ from the expected one.
    ASSERT_TRUE (elsewhere.setAsCurrentWorkingDirectory());
    const auto found = vorzel::runningProgramFile();
    // Put back before the checks, so tests run later in this process start from the folder they
    // expect.
    before.setAsCurrentWorkingDirectory();
    EXPECT_EQ (found, expected);
    EXPECT_TRUE (found.existsAsFile());
    EXPECT_FALSE (found.isSymbolicLink());
}
