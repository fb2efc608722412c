// vorzel-bench: how fast the engine renders, as realtime factor and CPU time per voice-sample.
#include "tools/bench/BenchRunner.h"
#include "tools/bench/BenchWavetables.h"
#include "tools/bench/ContentionBench.h"
#include "tools/bench/StateBench.h"
#include "tools/common/StrictNumbers.h"
#include "tools/measure/WaitWatch.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>

namespace
{
using namespace vorzel::bench;
using vorzel::VoiceEngine;

constexpr const char* usage = "Usage: vorzel-bench [--seconds S] [--repeats R] [--only VOICES-PATCH] [--set ID=VALUE]...\n"
                              "                    [--paths [--sse2]] [--table FxC]\n"
                              "       vorzel-bench --contention [--seconds S] [--table FRAMESxCYCLE]\n"
                              "       vorzel-bench --state\n"
                              "\n"
                              "Renders held notes through the engine at 48000 Hz in blocks of 512 and prints, per\n"
                              "scenario (1 and 16 voices, default and heavy patch), the realtime factor (seconds of\n"
                              "audio per second of CPU) and the CPU nanoseconds per voice-sample.\n"
                              "\n"
                              "  --seconds S   seconds of audio per run (default 20)\n"
                              "  --repeats R   runs per scenario; the median is shown (default 3)\n"
                              "  --only V-P    one scenario, e.g. 16-heavy or 1-default (for profiling)\n"
                              "  --band-limited every scenario with band-limited playback (the copies made first)\n"
                              "  --set ID=V    also set parameter ID to V in every scenario, e.g. jumpProb=0 (what a\n"
                              "                setting costs); the ID is checked when the first scenario runs\n"
                              "  --paths       each scenario voice by voice and in lanes, in alternating runs, with the\n"
                              "                lanes' speed-up (the lanes as compiled for AVX2 where the processor has\n"
                              "                it, else for SSE2; with --sse2 always for SSE2)\n"
                              "\n"
                              "--contention renders 16 voices of the heavy patch in blocks of 64 while another thread,\n"
                              "one condition at a time, does nothing (steady), loads a large table into both slots in a\n"
                              "loop (load), saves and restores the state in a loop (state) or reads the tables as the\n"
                              "displays do at 60 Hz (display). Per condition: blocks, median, 99.9th percentile and\n"
                              "largest block time in microseconds, the blocks in which the audio thread waited (gave up\n"
                              "the processor of its own accord: a lock, a sleep, any wait) and those in which it\n"
                              "allocated. Then how long one LOAD holds the message thread.\n"
                              "  --seconds S   seconds of audio per condition (default 5)\n"
                              "  --table FxC   the large table's frames and cycle size (default 256x2048); without\n"
                              "                --contention the scenarios play this table in both slots\n"
                              "\n"
                              "--state saves and restores the whole sound with the two benchmark tables loaded: the sizes of\n"
                              "a host state and a preset (both keep the tables inside) and the median times to write and to\n"
                              "restore them, with the table files in place and deleted.\n";

// The parsed command line. The defaults are those of the plain scenario run; contention and state
// each select another benchmark in main.
struct BenchOptions
{
    bool contention = false;
    bool state = false;
    int tableFrames = 256, tableCycle = 2048; // the large table of --contention (and of the scenarios, with tableGiven)
    bool tableGiven = false;
    // Means seconds per run for the scenarios and seconds per condition for the contention
    // benchmark, where the default drops to 5.
    double seconds = 20.0;
    int repeats = 3;
    bool paths = false;                                           // voice by voice and in lanes, side by side
    bool sse2 = false;                                            // the lanes compiled for SSE2 whatever the processor
    bool bandLimited = false;                                     // every scenario with band-limited playback
    juce::String only;                                            // "16-heavy": one scenario; empty: all
    std::vector<vorzel::render::ParameterOverride> extraSettings; // applied after each scenario's patch
};

// Walks the arguments once and fills options. Returns false at the first unknown option or bad
// value, when options may already be partly changed, so the caller must not go on with them. When
// an option is repeated the last value counts, except for --set, whose settings add up.
bool parseOptions (int argc, char** argv, BenchOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        // Looks ahead without consuming: only the options that take a value step over it with
        // their own ++i. For the last argument it is empty.
        const juce::String value = i + 1 < argc ? juce::String (argv[i + 1]) : juce::String();
        if (argument == "--contention")
        {
            options.contention = true;
            // Lowers the default only. With --seconds 3 the result is 3 whichever option comes
            // first: given earlier, it is no longer 20 and stays; given later, it overwrites the
            // 5.
            if (options.seconds == 20.0)
                options.seconds = 5.0;
        }
        else if (argument == "--state")
        {
            options.state = true;
        }
        else if (argument == "--band-limited")
        {
            options.bandLimited = true;
        }
        else if (argument == "--paths")
        {
            options.paths = true;
        }
        else if (argument == "--sse2")
        {
            options.sse2 = true;
        }
        else if (argument == "--table")
        {
            // 256x2048 splits at the first x into 256 frames and a cycle of 2048 samples.
            const auto frames = vorzel::tools::parseWholeNumber (value.upToFirstOccurrenceOf ("x", false, false));
            const auto cycle = vorzel::tools::parseWholeNumber (value.fromFirstOccurrenceOf ("x", false, false));
            // The has_value tests come first, so a missing number is never dereferenced. The
            // product is limited to 16777216 samples: 8192x2048 is just allowed and makes a 16-bit
            // file of about 32 MB.
            if (! frames.has_value() || ! cycle.has_value() || *frames < 1 || *cycle < 16 || *frames * *cycle > (1 << 24))
                return false;
            options.tableFrames = static_cast<int> (*frames);
            options.tableCycle = static_cast<int> (*cycle);
            options.tableGiven = true;
            ++i;
        }
        else if (argument == "--seconds")
        {
            const auto seconds = vorzel::tools::parseFiniteNumber (value);
            // The lower limit also keeps the contention benchmark from running empty: 0.01 s at
            // 48000 Hz is 480 samples, which still fills 7 blocks of 64.
            if (! seconds.has_value() || *seconds < 0.01 || *seconds > 3600.0)
                return false;
            options.seconds = *seconds;
            ++i;
        }
        else if (argument == "--repeats")
        {
            const auto repeats = vorzel::tools::parseWholeNumber (value);
            // At least one run is required, because median reads an element of the list of runs.
            if (! repeats.has_value() || *repeats < 1 || *repeats > 100)
                return false;
            options.repeats = static_cast<int> (*repeats);
            ++i;
        }
        else if (argument == "--only")
        {
            // Checked against the real scenario list, built as voices, hyphen, patch name. A wrong
            // name therefore fails here and does not end in a table without rows; a missing value
            // is empty and matches none.
            const auto scenarios = benchScenarios();
            const bool known =
                std::any_of (scenarios.begin(), scenarios.end(),
                             [&value] (const Scenario& s) { return value == juce::String (s.voices) + "-" + s.patchName; });
            if (! known)
                return false;
            options.only = value;
            ++i;
        }
        else if (argument == "--set")
        {
            const auto id = value.upToFirstOccurrenceOf ("=", false, false);
            const auto number = vorzel::tools::parseFiniteNumber (value.fromFirstOccurrenceOf ("=", false, false));
            // Without an equals sign the whole text would count as the ID, so the sign is tested
            // for itself. Whether the parameter exists is not known here; runScenario finds out
            // when it applies the setting.
            if (id.isEmpty() || ! value.containsChar ('=') || ! number.has_value())
                return false;
            options.extraSettings.push_back ({ id, static_cast<float> (*number) });
            ++i;
        }
        else
        {
            return false;
        }
    }
    return true;
}

// Writes the large table, prints the head of the report, then runs the contention conditions and
// after them the load timing on the same file. Returns the exit code of the program: 1 when the
// table cannot be written or the scene cannot be set up, else 0.
int runContentionBench (const BenchOptions& options, const juce::File& folder)
{
    const auto table = writeLargeWavetable (folder, options.tableFrames, options.tableCycle);
    if (table == juce::File())
    {
        std::fprintf (stderr, "vorzel-bench: error: cannot write the large table to %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    // Sample rate and block size keep the defaults of ContentionSettings, and the empty list of
    // conditions selects all four.
    ContentionSettings settings;
    settings.secondsPerCondition = options.seconds;
    // The microseconds in brackets are the time one block has in real time, 1.0e6 * 64 / 48000 =
    // 1333, the figure to hold the block times below against.
    std::printf ("vorzel-bench --contention: 16 voices, heavy patch, %.0f Hz, block %d (%.0f us), %g s per condition, "
                 "large table %d frames x %d samples\n",
                 settings.sampleRate, settings.blockSize, 1.0e6 * settings.blockSize / settings.sampleRate,
                 settings.secondsPerCondition, options.tableFrames, options.tableCycle);
    // A zero in these columns means nothing on a system that cannot count, so the heading says so.
    std::printf ("waited: blocks in which the audio thread gave up the processor of its own accord (a lock, a sleep, "
                 "any wait)%s; allocated: blocks in which it allocated%s\n",
                 vorzel::measure::WaitWatch::countsWaits() ? "" : " (not counted on this system)",
                 vorzel::measure::ScopedAllocationCount::available() ? "" : " (not counted on this system)");
    std::printf ("%-10s %7s %10s %10s %10s %6s %9s\n", "condition", "blocks", "median_us", "p99.9_us", "max_us", "waited",
                 "allocated");
    // All rows come only after the last condition; the flush shows the heading during the wait
    // even when the output goes to a pipe.
    std::fflush (stdout);

    juce::String error;
    const auto rows = runContention (table, options.tableCycle, settings, error);
    // The error text decides, not the number of rows.
    if (error.isNotEmpty())
    {
        std::fprintf (stderr, "vorzel-bench: error: %s\n", error.toRawUTF8());
        return 1;
    }
    for (const auto& row : rows)
        std::printf ("%-10s %7d %10.1f %10.1f %10.1f %6d %9d\n", row.condition.toRawUTF8(), row.blocks, row.medianMicroseconds,
                     row.p999Microseconds, row.maxMicroseconds, row.waited, row.allocated);

    // Needs the file still on disk, so the table is deleted only afterwards.
    const auto blocking = measureLoadBlocking (table, options.tableCycle);
    table.deleteFile(); // the largest tables take tens of megabytes
    std::printf ("message thread held per LOAD: %.2f ms decoding in place, %.3f ms with the decode in the background\n",
                 blocking.inPlaceMilliseconds, blocking.backgroundMilliseconds);
    return 0;
}

/** The run with the median CPU time. */
Measurement median (std::vector<Measurement> runs)
{
    // Sorts its own copy, so the caller's runs keep their order. An even number of runs gives the
    // upper of the middle two, index 2 of 4: the result is one real run and its figures belong
    // together. The list must not be empty.
    std::sort (runs.begin(), runs.end(), [] (const auto& a, const auto& b) { return a.cpuSeconds < b.cpuSeconds; });
    return runs[runs.size() / 2];
}
} // namespace

// Chooses one of three benchmarks: contention, state or the scenarios. They share the temporary
// folder for their tables. Each failure prints a message to stderr and returns 1.
int main (int argc, char** argv)
{
    BenchOptions options;
    // Help is recognised only as the sole argument; beside others, parseOptions rejects it as
    // unknown.
    if (argc == 2 && (juce::String (argv[1]) == "--help" || juce::String (argv[1]) == "-h"))
    {
        std::fputs (usage, stdout);
        return 0;
    }
    if (! parseOptions (argc, argv, options))
    {
        std::fprintf (stderr, "vorzel-bench: error: bad arguments (see --help)\n");
        return 1;
    }

    // The processors and the message dispatch of the load timing need the framework running, and
    // this makes the current thread the message thread. Declared before everything that uses it,
    // it is also shut down last.
    const juce::ScopedJuceInitialiser_GUI framework;

    const juce::TemporaryFile folder;
    // TemporaryFile only picks an unused name; here it is made a folder, which the tables are
    // written into.
    folder.getFile().createDirectory();
    // Comes before the state test, so contention wins when both options are given. It writes its
    // own table and needs none of those below.
    if (options.contention)
        return runContentionBench (options, folder.getFile());
    auto wavetables = writeBenchWavetables (folder.getFile());
    int frames = benchFrames, cycleSize = benchCycleSize;
    // The state benchmark keeps the two standard tables even with --table, as it reads them with
    // benchCycleSize.
    if (options.tableGiven && ! options.state)
    {
        // both slots play one large table
        const auto large = writeLargeWavetable (folder.getFile(), options.tableFrames, options.tableCycle);
        wavetables = { large, large };
        frames = options.tableFrames;
        // Has to change along with the files: the cycle size passed on through the settings tells
        // the processor how to cut the file into frames.
        cycleSize = options.tableCycle;
    }
    // Testing one file is enough: writeBenchWavetables returns two empty files if either fails,
    // and the large table is the same file in both places.
    if (wavetables[0] == juce::File())
    {
        std::fprintf (stderr, "vorzel-bench: error: cannot write the wavetables to %s\n",
                      folder.getFile().getFullPathName().toRawUTF8());
        return 1;
    }

    if (options.state)
    {
        juce::String error;
        const auto f = measureStateFigures (wavetables, benchCycleSize, folder.getFile(), error);
        // Tested before anything is printed, since the last check in measureStateFigures reports
        // an error together with figures already filled in.
        if (error.isNotEmpty())
        {
            std::fprintf (stderr, "vorzel-bench: error: %s\n", error.toRawUTF8());
            return 1;
        }
        std::printf ("vorzel-bench --state: wavetables 2 x %d frames x %d samples, medians of 9\n", benchFrames, benchCycleSize);
        std::printf ("host state %lld bytes, written in %.2f ms (the first save after the loads: %.2f ms); preset %lld "
                     "bytes, written in %.2f ms\n",
                     static_cast<long long> (f.hostStateBytes), f.writeStateMilliseconds, f.firstStateMilliseconds,
                     static_cast<long long> (f.presetBytes), f.writePresetMilliseconds);
        std::printf ("host state restored in %.2f ms with the table files, in %.2f ms from the copies inside it\n",
                     f.restoreFromFilesMilliseconds, f.restoreFromCopiesMilliseconds);
        return 0;
    }

    // The values go by position to sampleRate, blockSize and secondsPerScenario, so the order of
    // the fields in BenchSettings matters. The voice path keeps its default, lanes.
    BenchSettings settings { 48000.0, 512, options.seconds };
    settings.bandLimited = options.bandLimited;
    settings.cycleSize = cycleSize;
    std::printf ("vorzel-bench: %.0f Hz, block %d, %g s of audio per run, median of %d runs, "
                 "wavetables 2 x %d frames x %d samples\n",
                 settings.sampleRate, settings.blockSize, settings.secondsPerScenario, options.repeats, frames, cycleSize);
    // The two headings match the two row formats at the end of the loop and have to change
    // together with them.
    if (options.paths)
        std::printf ("%-7s %-8s %16s %16s %9s\n", "voices", "patch", "ns voice by voice", "ns in lanes", "speed-up");
    else
        std::printf ("%-7s %-8s %16s %16s\n", "voices", "patch", "realtime-factor", "ns/voice-sample");

    // Taken by value, because the extra settings are appended to this copy.
    for (auto scenario : benchScenarios())
    {
        // Placed behind the patch, the extra settings are applied last. With --set jumpProb=0 the
        // heavy patch first sets 0.3 and then 0.
        scenario.patch.insert (scenario.patch.end(), options.extraSettings.begin(), options.extraSettings.end());
        if (options.only.isNotEmpty() && options.only != juce::String (scenario.voices) + "-" + scenario.patchName)
            continue;

        // With --paths the two ways take turns, so that a machine growing busier or quieter touches both alike.
        std::vector<VoiceEngine::VoicePath> paths { settings.path };
        // The order is fixed: index 0 is voice by voice, index 1 the lanes, and the speed-up below
        // reads the runs by these indices.
        if (options.paths)
            paths = { VoiceEngine::VoicePath::scalar,
                      options.sse2 ? VoiceEngine::VoicePath::sseLanes : VoiceEngine::VoicePath::lanes };
        std::vector<std::vector<Measurement>> runs (paths.size());
        // Three repeats with two paths run as scalar, lanes, scalar, lanes, scalar, lanes. Every
        // run gets its own processor in runScenario, so nothing carries over from one to the next.
        for (int r = 0; r < options.repeats; ++r)
        {
            for (size_t p = 0; p < paths.size(); ++p)
            {
                auto pathSettings = settings;
                pathSettings.path = paths[p];
                runs[p].push_back (runScenario (scenario, wavetables, pathSettings));
                const auto& run = runs[p].back();
                // Comes before the check of voices and peak, as a run that failed in setup has
                // zeros there and would be reported with the wrong cause.
                if (run.error.isNotEmpty())
                {
                    std::fprintf (stderr, "vorzel-bench: error: %s\n", run.error.toRawUTF8());
                    return 1;
                }
                // A measurement of fewer voices than claimed, or of silence, would be a false figure.
                if (run.voicesSounding != scenario.voices || ! (run.peak > 0.0f))
                {
                    std::fprintf (stderr, "vorzel-bench: error: %d voices, %s patch: %d voices sounding at the end, peak %g\n",
                                  scenario.voices, scenario.patchName.toRawUTF8(), run.voicesSounding,
                                  static_cast<double> (run.peak));
                    return 1;
                }
            }
        }

        if (options.paths)
        {
            // Each path gets its own median, so the two figures may come from different repeats.
            // 60 ns voice by voice against 20 ns in lanes prints as 3.00x.
            const double scalar = nanosecondsPerVoiceSample (median (runs[0]), scenario.voices);
            const double lanes = nanosecondsPerVoiceSample (median (runs[1]), scenario.voices);
            std::printf ("%-7d %-8s %16.2f %16.2f %8.2fx\n", scenario.voices, scenario.patchName.toRawUTF8(), scalar, lanes,
                         scalar / lanes);
        }
        else
        {
            // Both columns come from this one run. They describe the same CPU time, but the second
            // is divided by the number of voices: 0.5 s for 20 s of audio with 16 voices is a
            // factor of 40 and about 32.6 ns.
            const auto m = median (runs[0]);
            std::printf ("%-7d %-8s %16.1f %16.2f\n", scenario.voices, scenario.patchName.toRawUTF8(),
                         realtimeFactor (m, settings.sampleRate), nanosecondsPerVoiceSample (m, scenario.voices));
        }
        // Shows each scenario as soon as it is done, also through a pipe, and keeps the finished
        // rows if a later one ends the program.
        std::fflush (stdout);
    }
    return 0;
}
