/*
 * Times saving and restoring a complete sound, and takes the sizes of what was written. The order
 * of the steps carries the meaning: the first save is timed before any other, and the restores run
 * once with the table files present and once after they are deleted. A last restore checks that
 * the sound really came back with its table.
 */
#include "tools/bench/StateBench.h"

#include "engine/TesselAudioProcessor.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace vorzel::bench
{

namespace
{
constexpr int rounds = 9;

// Runs the work nine times and returns the fifth of the sorted times, so a few slow outliers do
// not move the result.
double medianMilliseconds (const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        work();
        times.push_back (juce::Time::getMillisecondCounterHiRes() - start);
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

StateFigures measureStateFigures (const std::array<juce::File, 2>& tables, int cycleSize, const juce::File& folder,
                                  juce::String& error)
{
    StateFigures figures;
    TesselAudioProcessor processor;
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto copy = folder.getChildFile ("state-bench-" + juce::String (slot) + ".wav");
        // The processor loads the copies, not the originals, so that the files it knows can be
        // deleted later.
        if (! tables[static_cast<size_t> (slot)].copyFileTo (copy) || ! processor.loadWavetable (copy, cycleSize, slot))
        {
            error = "cannot load " + copy.getFullPathName();
            return {};
        }
    }

    juce::MemoryBlock state;
    // This has to be the first save after the loads; any earlier one would leave only the cheaper
    // repeat to measure.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    processor.getStateInformation (state);
    figures.firstStateMilliseconds = juce::Time::getMillisecondCounterHiRes() - start;
    figures.writeStateMilliseconds = medianMilliseconds (
        [&]
        {
            state.reset();
            processor.getStateInformation (state);
        });
    figures.hostStateBytes = static_cast<juce::int64> (state.getSize());

    const auto preset = folder.getChildFile ("state-bench.vorsl");
    figures.writePresetMilliseconds = medianMilliseconds ([&] { processor.savePresetFile (preset); });
    figures.presetBytes = preset.getSize();

    // Each timing also covers building and destroying the processor, since a used one would no
    // longer be a fresh start.
    const auto restore = [&state]
    {
        TesselAudioProcessor fresh;
        fresh.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    };
    figures.restoreFromFilesMilliseconds = medianMilliseconds (restore);
    // From here on a restore can get the tables only from the state itself.
    for (int slot = 0; slot < 2; ++slot)
        folder.getChildFile ("state-bench-" + juce::String (slot) + ".wav").deleteFile();
    figures.restoreFromCopiesMilliseconds = medianMilliseconds (restore);

    TesselAudioProcessor check;
    check.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // Compares the samples of slot 0 with those of the processor that saved them, while the files
    // are gone.
    if (check.getSlotTable (0) == nullptr || check.getSlotTable (0)->samples != processor.getSlotTable (0)->samples)
        error = "the restored sound lacks its table";
    return figures;
}

} // namespace vorzel::bench
