/*
 * Turns the arguments of vorzel-render into a ParsedCommandLine, and builds the usage and version
 * texts. Raw argv text is checked as UTF-8 and passed to the StringArray overload, which answers
 * help and version requests first, then walks the arguments from left to right. Switches without a
 * value are handled in that loop, while options with a value go through a table that pairs a name
 * with a handler writing into RenderOptions. Checks that involve several options run after the
 * loop, since options may come in any order. The first error ends the parse.
 */
#include "tools/render/RenderOptions.h"

#include "engine/play/PlaySettings.h"
#include "tools/common/StrictNumbers.h"
#include "tools/render/MidiFileReader.h"

#include <cstring>
#include <functional>

#ifndef VORZEL_VERSION_STRING
#error "VORZEL_VERSION_STRING must be defined by the build (the project's version)"
#endif

namespace vorzel::render
{

namespace
{
using tools::parseFiniteNumber;
using tools::parseWholeNumber;

// Upper bound for --cycle-a and --cycle-b, 16777216 samples per frame. It limits the number typed,
// before any wavetable file has been looked at.
constexpr int maxCycleSize = 1 << 24;

/** Applies one option's value to the options; returns an error text, empty when the value is good. */
using ValueHandler = std::function<juce::String (RenderOptions&, const juce::String& value)>;

// One row of the option table. Only options that take a value belong here, because the parse loop
// demands a value for whatever it finds in the table.
struct OptionRule
{
    // Spelled with its leading dashes, since it is compared with the whole name as typed.
    const char* name;
    ValueHandler handler;
};

// Both bounds are allowed, and destination is written only when the value passes. With the range 1
// to 8192, "8192" is stored, while "8193" returns the error text and leaves the earlier number in
// place.
juce::String readWholeInRange (const juce::String& option, const juce::String& value, int lowest, int highest, int& destination)
{
    const auto number = parseWholeNumber (value);
    if (! number.has_value() || *number < lowest || *number > highest)
        return option + " must be a whole number from " + juce::String (lowest) + " to " + juce::String (highest) + ", not '"
               + value + "'";

    // The range check above has already placed the number between two int bounds, so this cast
    // cannot lose anything.
    destination = static_cast<int> (*number);
    return {};
}

// Splits the value at its first '=' and trims both sides, so "gain = 0.5" gives the id "gain" and
// the number 0.5. Whether a parameter with that id exists is not checked here.
juce::String readParameterOverride (RenderOptions& options, const juce::String& value)
{
    // Without an '=' this is -1. The jmax below then makes the id empty instead of passing a
    // negative end, and the value is refused. A leading '=' (index 0) is refused the same way.
    const int equals = value.indexOfChar ('=');
    const auto id = value.substring (0, juce::jmax (0, equals)).trim();
    const auto number = equals > 0 ? parseFiniteNumber (value.substring (equals + 1).trim()) : std::nullopt;
    if (id.isEmpty() || ! number.has_value())
        return "--set wants paramId=plainValue with a finite number, not '" + value + "'";

    // Appended rather than replaced: several --set options are kept in the order given, including
    // two for the same id.
    options.parameterOverrides.push_back ({ id, static_cast<float> (*number) });
    return {};
}

// The handlers capture nothing and write only to the options passed in, so one table serves every
// parse. An option given twice keeps its last value, except --set, which collects them.
const std::vector<OptionRule>& optionRules()
{
    // Built on the first call and kept until the program ends, which is what lets findRule hand
    // out pointers into it.
    static const std::vector<OptionRule> rules {
        { "--preset",
          [] (RenderOptions& o, const juce::String& v)
          {
              // Paths are stored as typed. An empty one ("--preset=") is accepted here and then
              // counts as not given in the checks after the loop.
              o.presetPath = v;
              return juce::String();
          } },
        { "--midi",
          [] (RenderOptions& o, const juce::String& v)
          {
              o.midiPath = v;
              return juce::String();
          } },
        { "--out",
          [] (RenderOptions& o, const juce::String& v)
          {
              o.outputPath = v;
              return juce::String();
          } },
        { "--save-preset",
          [] (RenderOptions& o, const juce::String& v)
          {
              o.savePresetPath = v;
              return juce::String();
          } },
        { "--sample-rate", [] (RenderOptions& o, const juce::String& v)
          { return readWholeInRange ("--sample-rate", v, minSampleRate, maxSampleRate, o.sampleRate); } },
        { "--block-size", [] (RenderOptions& o, const juce::String& v)
          { return readWholeInRange ("--block-size", v, minBlockSize, maxBlockSize, o.blockSize); } },
        { "--tail",
          [] (RenderOptions& o, const juce::String& v)
          {
              // Zero is a valid tail and adds no time after the last event; only negative or
              // unreadable values are refused.
              const auto seconds = parseFiniteNumber (v);
              if (! seconds.has_value() || *seconds < 0.0)
                  return "--tail must be a finite number of seconds, 0 or more, not '" + v + "'";
              o.tailSeconds = *seconds;
              return juce::String();
          } },
        { "--max-length",
          [] (RenderOptions& o, const juce::String& v)
          {
              // Unlike --tail, zero is refused here.
              const auto seconds = parseFiniteNumber (v);
              if (! seconds.has_value() || *seconds <= 0.0)
                  return "--max-length must be a finite number of seconds above 0, not '" + v + "'";
              o.maxLengthSeconds = *seconds;
              return juce::String();
          } },
        { "--set", readParameterOverride },
        { "--wavetable-a",
          [] (RenderOptions& o, const juce::String& v)
          {
              o.wavetables[0].path = v;
              return juce::String();
          } },
        { "--wavetable-b",
          [] (RenderOptions& o, const juce::String& v)
          {
              o.wavetables[1].path = v;
              return juce::String();
          } },
        { "--cycle-a", [] (RenderOptions& o, const juce::String& v)
          { return readWholeInRange ("--cycle-a", v, 1, maxCycleSize, o.wavetables[0].cycleSize); } },
        { "--cycle-b", [] (RenderOptions& o, const juce::String& v)
          { return readWholeInRange ("--cycle-b", v, 1, maxCycleSize, o.wavetables[1].cycleSize); } },
        { "--pitch-bend-range",
          [] (RenderOptions& o, const juce::String& v)
          {
              // Read into a local first because the option is a std::optional: it must stay empty
              // unless a valid number was given. That keeps "--pitch-bend-range 0" (ignore bend)
              // distinct from leaving the preset's own setting alone.
              int semitones = 0;
              auto error = readWholeInRange ("--pitch-bend-range", v, 0, PlaySettings::maxPitchBendRange, semitones);
              if (error.isEmpty())
                  o.pitchBendRange = semitones;
              return error;
          } },
        { "--tuning",
          [] (RenderOptions& o, const juce::String& v)
          {
              o.tuningPath = v;
              return juce::String();
          } },
        { "--keyboard-map",
          [] (RenderOptions& o, const juce::String& v)
          {
              o.keyboardMapPath = v;
              return juce::String();
          } },
    };
    return rules;
}

// Matches the exact name, case included, with no abbreviations; nullptr means the table has no
// such option.
const OptionRule* findRule (const juce::String& name)
{
    for (const auto& rule : optionRules())
        if (name == rule.name)
            return &rule;
    return nullptr;
}

// Starts from a fresh result, so options already read before the error are dropped and the caller
// gets defaults along with the message.
ParsedCommandLine reject (const juce::String& error)
{
    ParsedCommandLine result;
    result.action = ParsedCommandLine::Action::reject;
    result.error = error;
    return result;
}
} // namespace

// The result becomes a render only at the very end, after each check has passed. An empty argument
// list is therefore rejected, with --preset named as missing.
ParsedCommandLine parseRenderCommandLine (const juce::StringArray& arguments)
{
    ParsedCommandLine result;
    auto& options = result.options;
    // The cycle size alone cannot show whether it was typed, as it defaults to 2048. These flags
    // let "--cycle-a 2048" without a wavetable be rejected too.
    std::array<bool, 2> cycleGiven { false, false };

    // Asking for help or the version anywhere shows it, whatever else is on the line; help first.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        // The search compares whole arguments and does not know which ones are values: "--out
        // --help" shows the help, "--out=--help" does not.
        result.action = ParsedCommandLine::Action::showHelp;
        return result;
    }

    if (arguments.contains ("--version"))
    {
        result.action = ParsedCommandLine::Action::showVersion;
        return result;
    }

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (argument == "--quiet" || argument == "-q")
        {
            options.quiet = true;
            continue;
        }
        if (argument == "--sustain-pedal")
        {
            options.sustainPedal = true;
            continue;
        }
        // Caught before the table lookup, which would otherwise report a known switch as an
        // unknown option.
        if (argument.startsWith ("--sustain-pedal="))
            return reject ("--sustain-pedal takes no value");
        if (argument == "--band-limited")
        {
            options.bandLimited = true;
            continue;
        }
        if (argument.startsWith ("--band-limited="))
            return reject ("--band-limited takes no value");

        // Both "--name value" and "--name=value" are understood.
        const bool inlineValue = argument.startsWith ("--") && argument.containsChar ('=');
        // Cut at the first '=' only, so "--set=gain=0.5" yields the name "--set" and the value
        // "gain=0.5".
        const auto name = inlineValue ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;
        const auto* rule = findRule (name);
        if (rule == nullptr)
            return reject (argument.startsWith ("-") ? "unknown option '" + name + "' (see --help)"
                                                     : "unexpected argument '" + argument + "' (see --help)");

        // A separate value is taken whatever it looks like: in "--tail -1" the "-1" goes to the
        // handler, which refuses it, and is not read as an option. The ++i keeps the loop from
        // visiting the value again.
        juce::String value;
        if (inlineValue)
            value = argument.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return reject (name + " needs a value");

        if (const auto error = rule->handler (options, value); error.isNotEmpty())
            return reject (error);

        if (name == "--cycle-a" || name == "--cycle-b")
            cycleGiven[name == "--cycle-a" ? 0 : 1] = true;
    }

    // With --save-preset alone the sound is only written; a render needs both --midi and --out.
    const bool saveOnly = options.savePresetPath.isNotEmpty() && options.midiPath.isEmpty() && options.outputPath.isEmpty();
    // Checked in this order, so the first one missing is the one named. Adding --midi to
    // --save-preset ends the save-only case, and --out is then required as well. The option is
    // wrapped in a juce::String so that text is compared, not pointers.
    for (const auto& [path, option] : { std::pair { options.presetPath, "--preset" }, std::pair { options.midiPath, "--midi" },
                                        std::pair { options.outputPath, "--out" } })
        if (path.isEmpty() && ! (saveOnly && juce::String (option) != "--preset"))
            return reject (juce::String ("missing ") + option + " FILE (see --help)");

    for (size_t slot = 0; slot < 2; ++slot)
        if (cycleGiven[slot] && options.wavetables[slot].path.isEmpty())
            return reject (juce::String (slot == 0 ? "--cycle-a needs --wavetable-a" : "--cycle-b needs --wavetable-b"));

    // The reverse is fine: --tuning works without a keyboard map.
    if (options.keyboardMapPath.isNotEmpty() && options.tuningPath.isEmpty())
        return reject ("--keyboard-map needs --tuning");

    result.action = ParsedCommandLine::Action::render;
    return result;
}

// Starts at 1 to skip the program name, so the number in the error message counts from the first
// real argument. The encoding check runs before help is looked for, so a badly encoded argument is
// rejected even next to --help.
ParsedCommandLine parseRenderCommandLine (int argc, const char* const* argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        const auto length = static_cast<int> (std::strlen (argv[i]));
        // Text that is not UTF-8 would be misread everywhere it is used (a file name in another encoding, say).
        if (! juce::CharPointer_UTF8::isValidString (argv[i], length))
            return reject ("argument " + juce::String (i) + " is not valid UTF-8 text");
        arguments.add (juce::String::fromUTF8 (argv[i], length));
    }
    return parseRenderCommandLine (arguments);
}

// The names in braces are placeholders filled in at the end from the constants that set those
// limits. The other numbers, such as the sample rate range, the block sizes and the defaults, are
// plain text and have to be edited together with their constants.
juce::String renderUsage()
{
    const auto text =
        juce::String ("Usage: vorzel-render --preset P.vorsl --midi M.mid --out O.wav [options]\n"
                      "       vorzel-render --preset P.vorsl --save-preset S.vorsl [--set ...] [--wavetable-a ...]\n"
                      "\n"
                      "Renders a Standard MIDI File through a Vorzel preset into a stereo 32-bit float WAV file.\n"
                      "\n"
                      "  --preset FILE        preset (.vorsl) to play\n"
                      "  --midi FILE          Standard MIDI File; all tracks are merged, every channel plays\n"
                      "  --out FILE           WAV file to write (replaced only once the render has succeeded)\n"
                      "  --sample-rate HZ     8000 to 384000 (default 44100)\n"
                      "  --block-size N       samples per processing block, 1 to 8192 (default 512)\n"
                      "  --tail SECONDS       time rendered after the last MIDI event (default 2.0)\n"
                      "  --max-length SECONDS longest render made, the last event plus the tail (default {maxLength}:\n"
                      "                       one hour); a longer one is refused before anything is written\n"
                      "  --set ID=VALUE       set a parameter to a plain value after the preset (repeatable)\n"
                      "  --wavetable-a FILE   load this wavetable into oscillator A instead of the preset's\n"
                      "  --wavetable-b FILE   the same for oscillator B\n"
                      "  --cycle-a N          samples per frame for --wavetable-a (default 2048)\n"
                      "  --cycle-b N          samples per frame for --wavetable-b (default 2048)\n"
                      "  --sustain-pedal      the sustain pedal (controller 64, down at 64 and above) holds the\n"
                      "                       notes released while it is down until it goes up\n"
                      "  --pitch-bend-range N semitones a full pitch bend moves every note, 0 to {bendRange}\n"
                      "                       (0 ignores pitch bend)\n"
                      "  --band-limited       play the tables' band-limited copies, chosen by each note's pitch,\n"
                      "                       so that no harmonic passes half the sample rate\n"
                      "  --tuning FILE.scl    tune the keys to a Scala scale; without --keyboard-map, middle C\n"
                      "                       (note 60) stays 261.626 Hz and the scale repeats from it\n"
                      "  --keyboard-map FILE  a Scala keyboard mapping (.kbm) for --tuning: which key plays which\n"
                      "                       degree, and the reference key's frequency\n"
                      "  --save-preset FILE   write the sound, once the options above are applied, as a preset\n"
                      "                       that keeps its wavetables inside; --midi and --out are then optional\n"
                      "  --quiet, -q          no progress bar (it is drawn only when stderr is a terminal)\n"
                      "  --help, -h           show this text\n"
                      "  --version            show the version\n"
                      "\n"
                      "MIDI files are read up to {megabytes} MB, {tracks} tracks and {events} events; larger ones are\n"
                      "refused. Before rendering, the free space beside --out is checked: a WAV file that would not\n"
                      "fit is refused.\n"
                      "\n"
                      "By default bend and the sustain pedal are ignored and the keys play 12 equal steps, unless\n"
                      "the preset's own play settings say otherwise; the three options above replace them. A\n"
                      "tuning file is read strictly: one that is not a valid .scl (or .kbm) is refused with the\n"
                      "line at fault.\n"
                      "\n"
                      "A wavetable the preset names but that is found nowhere (not at its path, not kept in the preset,\n"
                      "not in the factory library) is reported in one warning line; --save-preset keeps its path and\n"
                      "cycle size, so the sound finds it once the file is back.\n"
                      "\n"
                      "--out and --save-preset never replace a folder, a FIFO or a device, nor a file this command\n"
                      "reads (links and hard links resolved), and are never the same file; the sound may be saved\n"
                      "back to its own --preset.\n"
                      "\n"
                      "Exit status: 0 done; 1 bad argument, MIDI file, wavetable or parameter, or too long a render;\n"
                      "2 preset cannot be loaded; 3 output cannot be written (including too little free space);\n"
                      "130 interrupted. Errors are one line on stderr.\n");
    // The limit is a double, so it is rounded to print as "3600" without a decimal part. A new
    // placeholder in the text needs its own replace here, or it is printed with its braces.
    return text.replace ("{maxLength}", juce::String (juce::roundToInt (defaultMaxLengthSeconds)))
        .replace ("{bendRange}", juce::String (PlaySettings::maxPitchBendRange))
        .replace ("{megabytes}", juce::String (maxMidiFileMegabytes))
        .replace ("{tracks}", juce::String (maxMidiTracks))
        .replace ("{events}", juce::String (maxMidiEvents));
}

juce::String renderVersionLine()
{
    return juce::String ("vorzel-render ") + VORZEL_VERSION_STRING + "\n";
}

} // namespace vorzel::render
