/*
 * Checks that the parser behind the render command line turns a list of words into an action, a
 * set of options and an error text. Each test splits one string into words, parses it, and looks
 * first at the action: render, show help, show version or reject. Options are examined where the
 * action is render, and the error text where it is reject. Two further tests hold the version
 * line, the usage text and the manual page to the wording that users are shown.
 */
#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

using vorzel::render::ParsedCommandLine;
using vorzel::render::parseRenderCommandLine;

namespace
{
// Splits at each space with no quote characters, so an argument can't contain a space here. Two
// spaces in a row, or one at the end, would yield an empty word that the parser would see as an
// argument.
juce::StringArray words (const char* text)
{
    return juce::StringArray::fromTokens (text, " ", "");
}

// The trailing space is needed because cases append their own option directly: without it, "o.wav"
// and "--tail" would fuse into one word. Giving all three files leaves the appended option as the
// only thing to refuse.
const char* required = "--preset p.vorsl --midi m.mid --out o.wav ";
} // namespace

TEST (RenderCommandLine, DefaultsApplyWhenOnlyTheFilesAreGiven)
{
    const auto parsed = parseRenderCommandLine (words ("--preset p.vorsl --midi m.mid --out o.wav"));
    ASSERT_EQ (parsed.action, ParsedCommandLine::Action::render) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ (o.presetPath, "p.vorsl");
    EXPECT_EQ (o.midiPath, "m.mid");
    EXPECT_EQ (o.outputPath, "o.wav");
    EXPECT_EQ (o.sampleRate, 44100);
    EXPECT_EQ (o.blockSize, 512);
    EXPECT_DOUBLE_EQ (o.tailSeconds, 2.0);
    EXPECT_DOUBLE_EQ (o.maxLengthSeconds, 3600.0);
    EXPECT_FALSE (o.quiet);
    EXPECT_TRUE (o.parameterOverrides.empty());
    EXPECT_TRUE (o.wavetables[0].path.isEmpty() && o.wavetables[1].path.isEmpty());
}

TEST (RenderCommandLine, EveryOptionInBothSpellings)
{
    // Several values sit on a limit: 8000 and 8192 are accepted here, while 7999 and 8193 are
    // refused further down, and a tail of 0 is allowed. In "--set=detune=-12.5" the first equals
    // sign ends the option's name and the second separates the id from its value. The maximum
    // length of 90000 shows that the default of 3600 is not a ceiling.
    const auto parsed = parseRenderCommandLine (
        words ("--out=o.wav --midi m.mid --preset=p.vorsl --sample-rate 8000 --block-size=8192 --tail 0 -q "
               "--set gain=0.25 --set=detune=-12.5 --wavetable-b b.wav --cycle-b=77 --wavetable-a=a.wav --max-length 90000"));
    ASSERT_EQ (parsed.action, ParsedCommandLine::Action::render) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ (o.sampleRate, 8000);
    EXPECT_EQ (o.blockSize, 8192);
    EXPECT_DOUBLE_EQ (o.tailSeconds, 0.0);
    EXPECT_DOUBLE_EQ (o.maxLengthSeconds, 90000.0);
    EXPECT_TRUE (o.quiet);
    // Overrides keep the order of the command line. The size is asserted because the lines below
    // index into the vector.
    ASSERT_EQ (o.parameterOverrides.size(), 2u);
    EXPECT_EQ (o.parameterOverrides[0].id, "gain");
    EXPECT_FLOAT_EQ (o.parameterOverrides[0].plainValue, 0.25f);
    EXPECT_EQ (o.parameterOverrides[1].id, "detune");
    EXPECT_FLOAT_EQ (o.parameterOverrides[1].plainValue, -12.5f);
    // Slot 0 belongs to the "-a" options and slot 1 to the "-b" options, whichever comes first;
    // here b is given before a.
    EXPECT_EQ (o.wavetables[0].path, "a.wav");
    // No --cycle-a was given, so this is the default cycle size.
    EXPECT_EQ (o.wavetables[0].cycleSize, 2048);
    EXPECT_EQ (o.wavetables[1].path, "b.wav");
    EXPECT_EQ (o.wavetables[1].cycleSize, 77);
}

TEST (RenderCommandLine, SavingAPresetNeedsNoMidiOrOutput)
{
    const auto parsed = parseRenderCommandLine (words ("--preset p.vorsl --set gain=0.5 --save-preset=s.vorsl"));
    ASSERT_EQ (parsed.action, ParsedCommandLine::Action::render) << parsed.error;
    EXPECT_EQ (parsed.options.savePresetPath, "s.vorsl");
    EXPECT_TRUE (parsed.options.midiPath.isEmpty() && parsed.options.outputPath.isEmpty());
    // Saving a preset can also be combined with a full render, and the path is still kept.
    EXPECT_EQ (
        parseRenderCommandLine (words ("--preset p.vorsl --midi m.mid --out o.wav --save-preset s.vorsl")).options.savePresetPath,
        "s.vorsl");
}

TEST (RenderCommandLine, HelpAndVersionWinOverEverythingElseHelpFirst)
{
    struct Case
    {
        juce::String arguments;
        ParsedCommandLine::Action expected;
    };
    // Help and version win even when an unknown option or a bad value comes before them, and help
    // beats version in either order. The last case marks the limit: "--version=1" carries a value
    // the option doesn't take, so it is an error and not a request for the version.
    const Case cases[] {
        { "--bogus --help", ParsedCommandLine::Action::showHelp },
        { "-h", ParsedCommandLine::Action::showHelp },
        { "--version", ParsedCommandLine::Action::showVersion },
        { juce::String (required) + "--tail -1 --version", ParsedCommandLine::Action::showVersion },
        { "--version --help", ParsedCommandLine::Action::showHelp },
        { "-h --version", ParsedCommandLine::Action::showHelp },
        { juce::String (required) + "--version=1", ParsedCommandLine::Action::reject },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseRenderCommandLine (words (c.arguments.toRawUTF8())).action, c.expected) << c.arguments;
}

TEST (RenderCommandLine, VersionLineNamesTheProgramAndADottedVersion)
{
    const auto line = vorzel::render::renderVersionLine();
    ASSERT_TRUE (line.startsWith ("vorzel-render ")) << line;
    ASSERT_TRUE (line.endsWith ("\n")) << line;
    // For "vorzel-render 1.2.3\n" this takes what follows the first space, trims the newline and
    // splits at the dots, giving "1", "2" and "3".
    const auto version = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (" ", false, false).trimEnd(), ".", "");
    ASSERT_EQ (version.size(), 3) << line;
    // The check for emptiness is needed because containsOnly is true for an empty string, which
    // "1..3" would give as its middle part.
    for (const auto& part : version)
        EXPECT_TRUE (part.isNotEmpty() && part.containsOnly ("0123456789")) << line;
}

TEST (RenderCommandLine, RejectsBadInputWithAMessageNamingIt)
{
    struct Case
    {
        juce::String arguments;
        juce::String expectedInMessage;
    };
    // Numbers must be whole words in the expected form: "44100.0", "0x10000", "2s" and "1h" are
    // refused, as are a block size too large for 64 bits and "1e999", which overflows a double.
    // Once either --midi or --out is given, the other is needed too, even with --save-preset.
    // "--cycle-a" without its wavetable is refused with a message naming the missing option.
    const Case cases[] {
        { "--midi m.mid --out o.wav", "--preset" },
        { "--preset p.vorsl --out o.wav", "--midi" },
        { "--preset p.vorsl --midi m.mid", "--out" },
        { "--save-preset s.vorsl", "--preset" },
        { "--preset p.vorsl --save-preset s.vorsl --out o.wav", "--midi" },
        { juce::String (required) + "--sample-rate 7999", "--sample-rate" },
        { juce::String (required) + "--sample-rate 384001", "--sample-rate" },
        { juce::String (required) + "--sample-rate 44100.0", "--sample-rate" },
        { juce::String (required) + "--sample-rate 0x10000", "--sample-rate" },
        { juce::String (required) + "--block-size 0", "--block-size" },
        { juce::String (required) + "--block-size 8193", "--block-size" },
        { juce::String (required) + "--block-size 99999999999999999999", "--block-size" },
        { juce::String (required) + "--tail -0.5", "--tail" },
        { juce::String (required) + "--tail nan", "--tail" },
        { juce::String (required) + "--tail inf", "--tail" },
        { juce::String (required) + "--tail 1e999", "--tail" },
        { juce::String (required) + "--tail 2s", "--tail" },
        { juce::String (required) + "--tail", "needs a value" },
        { juce::String (required) + "--max-length 0", "--max-length" },
        { juce::String (required) + "--max-length -60", "--max-length" },
        { juce::String (required) + "--max-length inf", "--max-length" },
        { juce::String (required) + "--max-length 1h", "--max-length" },
        { juce::String (required) + "--set gain", "--set" },
        { juce::String (required) + "--set =1", "--set" },
        { juce::String (required) + "--set gain=loud", "--set" },
        { juce::String (required) + "--cycle-a 64", "--wavetable-a" },
        { juce::String (required) + "--wavetable-b b.wav --cycle-b 0", "--cycle-b" },
        { juce::String (required) + "--loud", "unknown option '--loud'" },
        { juce::String (required) + "extra.mid", "unexpected argument 'extra.mid'" },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseRenderCommandLine (words (c.arguments.toRawUTF8()));
        EXPECT_EQ (parsed.action, ParsedCommandLine::Action::reject) << c.arguments;
        EXPECT_TRUE (parsed.error.contains (c.expectedInMessage)) << c.arguments << " -> " << parsed.error;
        EXPECT_FALSE (parsed.error.containsChar ('\n')) << c.arguments;
    }
}

TEST (RenderCommandLine, HelpAndManualPageNameEveryOptionAndEveryLimit)
{
    const auto usage = vorzel::render::renderUsage();
    // Undoes the page's roff markup so that plain searches work: "\-\-tail" becomes "--tail", and
    // switches back to the roman font are dropped.
    const auto manualPage = juce::File (VORZEL_SOURCE_DIR)
                                .getChildFile ("packaging/linux/vorzel-render.1.in")
                                .loadFileAsString()
                                .replace ("\\-", "-")
                                .replace ("\\fR", "");
    // An unreadable file loads as an empty string; stopping here reports that once instead of
    // failing for each option and limit below.
    ASSERT_TRUE (manualPage.contains (".SH OPTIONS"));

    // This list is kept by hand, so a new option is checked only after it is added here.
    for (const auto* option :
         { "--preset", "--midi",        "--out",           "--sample-rate",      "--block-size", "--tail",        "--max-length",
           "--set",    "--wavetable-a", "--wavetable-b",   "--cycle-a",          "--cycle-b",    "--save-preset", "--quiet",
           "--help",   "--version",     "--sustain-pedal", "--pitch-bend-range", "--tuning",     "--keyboard-map" })
    {
        EXPECT_TRUE (usage.contains (option)) << option;
        EXPECT_TRUE (manualPage.contains (option)) << option;
    }
    for (const auto* limit :
         { "3600", "one hour", "32 MB", "4096 tracks", "1000000 events", "free space", "0 to 24", "261.626 Hz" })
    {
        EXPECT_TRUE (usage.contains (limit)) << limit;
        EXPECT_TRUE (manualPage.contains (limit)) << limit;
    }
}

TEST (RenderCommandLine, PlaySettingOptions)
{
    const auto none = parseRenderCommandLine (words ("--preset p.vorsl --midi m.mid --out o.wav"));
    ASSERT_EQ (none.action, ParsedCommandLine::Action::render) << none.error;
    EXPECT_FALSE (none.options.sustainPedal);
    // An empty optional means the option was not given, which must stay distinct from a range of
    // 0, checked below.
    EXPECT_FALSE (none.options.pitchBendRange.has_value()) << "the preset's own range stays";
    EXPECT_TRUE (none.options.tuningPath.isEmpty() && none.options.keyboardMapPath.isEmpty());

    // The pedal flag stands directly before "--preset" and must not take that word as its value.
    const auto all = parseRenderCommandLine (words (
        "--sustain-pedal --preset p.vorsl --midi m.mid --out o.wav --pitch-bend-range=24 --tuning t.scl --keyboard-map=k.kbm"));
    ASSERT_EQ (all.action, ParsedCommandLine::Action::render) << all.error;
    EXPECT_TRUE (all.options.sustainPedal);
    EXPECT_EQ (all.options.pitchBendRange, 24);
    EXPECT_EQ (all.options.tuningPath, "t.scl");
    EXPECT_EQ (all.options.keyboardMapPath, "k.kbm");
    // The joined string is a temporary that lives until the end of the full expression, so its raw
    // pointer stays valid while the words are split and parsed.
    const auto zero = parseRenderCommandLine (words ((juce::String (required) + "--pitch-bend-range 0").toRawUTF8()));
    EXPECT_EQ (zero.options.pitchBendRange, 0);

    struct Case
    {
        const char* arguments;
        const char* error;
    };
    // Messages are compared whole here, so any rewording must be made in this table too. "-1" is
    // taken as the option's value rather than as another option, which is why the message quotes
    // it.
    const Case refused[] = {
        { "--pitch-bend-range 25", "--pitch-bend-range must be a whole number from 0 to 24, not '25'" },
        { "--pitch-bend-range -1", "--pitch-bend-range must be a whole number from 0 to 24, not '-1'" },
        { "--pitch-bend-range 2.5", "--pitch-bend-range must be a whole number from 0 to 24, not '2.5'" },
        { "--pitch-bend-range", "--pitch-bend-range needs a value" },
        { "--keyboard-map k.kbm", "--keyboard-map needs --tuning" },
        { "--tuning", "--tuning needs a value" },
        { "--sustain-pedal=1", "--sustain-pedal takes no value" },
    };
    for (const auto& c : refused)
    {
        const auto parsed = parseRenderCommandLine (words ((juce::String (required) + c.arguments).toRawUTF8()));
        EXPECT_EQ (parsed.action, ParsedCommandLine::Action::reject) << c.arguments;
        EXPECT_EQ (parsed.error, c.error) << c.arguments;
    }
}
