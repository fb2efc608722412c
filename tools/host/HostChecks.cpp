/*
 * Puts a scanned plug-in through what a host does with it: reading its description, listing
 * parameters, saving and restoring state, and processing blocks. The checks that need a running
 * plug-in get new instances from makeInstance, so they share no plug-in state, only the random
 * sequence and the report. Audio goes through processOneBlock into an OutputStats, whose count of
 * non-finite samples and peak decide whether a run was clean and audible. A check that cannot get
 * its instance records the failure and gives up that part, and the others can still run.
 */
#include "HostChecks.h"

#include <array>
#include <cmath>

namespace vorzel::host
{
namespace
{
/** What came out of a run of blocks. */
struct OutputStats
{
    // Counts sample positions, not values: a stereo block of 512 adds 512 here, though both
    // channels are examined. That lets describe turn it into seconds.
    juce::int64 numSamples = 0;
    juce::int64 numNonFinite = 0;
    // Covers finite samples only. One Inf would otherwise stay the maximum for good and pass for
    // sound; a run of nothing but NaN leaves this at 0 and so fails the checks for audible output.
    float peak = 0.0f;

    void add (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const auto* x = buffer.getReadPointer (c);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                if (! std::isfinite (x[i]))
                    ++numNonFinite;
                else
                    peak = std::max (peak, std::abs (x[i]));
            }
        }
        numSamples += buffer.getNumSamples();
    }
};

// processBlock reads its input from and writes its output to the same buffer, so the buffer needs
// the larger of the two channel counts: 0 inputs and 2 outputs give 2. The outer maximum keeps at
// least one channel for an instance that reports none.
int numChannelsFor (const juce::AudioPluginInstance& instance)
{
    return std::max (1, std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()));
}

/** One block through the instance, as a host calls it: a fresh buffer, the block's MIDI. */
void processOneBlock (juce::AudioPluginInstance& instance, int numSamples, juce::MidiBuffer& midi, OutputStats& stats)
{
    juce::AudioBuffer<float> buffer (numChannelsFor (instance), numSamples);
    // A new AudioBuffer holds undefined memory. Without the clear, a channel the plug-in leaves
    // alone could put stray values into the peak and the non-finite count.
    buffer.clear();
    instance.processBlock (buffer, midi);
    stats.add (buffer);
}

// Keeps the order of the list, so two results can be compared index by index as long as both lists
// come from instances with the same parameters.
std::vector<float> valuesOf (const std::vector<juce::AudioProcessorParameter*>& parameters)
{
    std::vector<float> values;
    for (const auto* p : parameters)
        values.push_back (p->getValue());
    return values;
}

// The duration is samples divided by rate, to two decimals: 4608 samples at 48000 Hz are 0.096 s
// and print as 0.10 s.
juce::String describe (const OutputStats& stats, double sampleRate)
{
    return juce::String (stats.numSamples) + " samples (" + juce::String (stats.numSamples / sampleRate, 2) + " s), peak "
           + juce::String (stats.peak, 4) + ", non-finite " + juce::String (stats.numNonFinite);
}

/** Random note-ons and note-offs at random positions in a block; keeps track of held notes. */
class RandomPlayer
{
public:
    // Holds a reference to the caller's generator instead of a copy, so notes and automation draw
    // from one sequence and the generator must outlive the player.
    explicit RandomPlayer (juce::Random& r) : random (r) {}

    // Needs numSamples of at least 1, since event positions are drawn from 0 to numSamples - 1. It
    // is called once per block, so the chances below are per block: shorter blocks bring more
    // events per second.
    void fill (juce::MidiBuffer& midi, int numSamples)
    {
        if (random.nextFloat() < 0.3f)
        {
            const int note = 24 + random.nextInt (84);
            // Starts at 1 because a note-on with velocity 0 means a note-off in MIDI.
            const auto velocity = static_cast<juce::uint8> (1 + random.nextInt (127));
            midi.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (16), note, velocity), random.nextInt (numSamples));
            held.addIfNotAlreadyThere (note);
        }
        if (! held.isEmpty() && random.nextFloat() < 0.25f)
        {
            const int index = random.nextInt (held.size());
            midi.addEvent (juce::MidiMessage::noteOff (1, held[index]), random.nextInt (numSamples));
            held.remove (index);
        }
        if (random.nextFloat() < 0.002f)
        {
            midi.addEvent (juce::MidiMessage::allNotesOff (1), numSamples - 1);
            held.clear();
        }
    }

private:
    juce::Random& random;
    juce::Array<int> held;
};
} // namespace

// The seed starts one sequence that checkStateRoundTrip and checkRandomProcessing both draw from.
// Repeating a run therefore takes the same seed and also the same checks in the same order, since
// an earlier check moves the sequence on for a later one.
HostChecks::HostChecks (const PluginUnderTest& p, const HostExpectations& e, const juce::MemoryBlock& state, juce::int64 seed,
                        CheckReport& r) :
    plugin (p), expected (e), soundState (state), random (seed), report (r)
{
}

// Creates an instance and leaves it ready for processBlock. The creation itself counts as a check,
// so a null result is already in the report and callers only have to return or move on. blockSize
// is the longest block the instance is told to expect.
std::unique_ptr<juce::AudioPluginInstance> HostChecks::makeInstance (double sampleRate, int blockSize, bool withSound)
{
    juce::String error;
    auto instance = plugin.createInstance (sampleRate, blockSize, error);
    if (! report.expect (instance != nullptr, "create an instance at " + juce::String (sampleRate) + " Hz"
                                                  + (error.isEmpty() ? juce::String() : ": " + error)))
        return {};

    // The state goes in before prepareToPlay, so the instance is prepared with its sound already
    // restored. Callers that pass false get the plug-in's defaults, which the parameter checks
    // need as their starting point.
    if (withSound)
        instance->setStateInformation (soundState.getData(), static_cast<int> (soundState.getSize()));
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

// The pointers belong to the instance and are valid only while it lives. They keep the order in
// which the instance lists its parameters, which the check of the first and last name relies on.
std::vector<juce::AudioProcessorParameter*> HostChecks::ourParameters (juce::AudioPluginInstance& instance) const
{
    // The host offers the plug-in's own parameters for automation. Wrappers add parameters of their own: a bypass
    // switch, and (VST3) one stand-in per MIDI controller and channel, which a host never automates.
    const auto* bypass = instance.getBypassParameter();
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* p : instance.getParameters())
        if (p != bypass && p->isAutomatable())
            result.push_back (p);
    return result;
}

// Works from the scan result alone and creates no instance, so it can still report when the
// plug-in cannot be instantiated.
void HostChecks::checkDescription()
{
    const auto& d = plugin.getDescription();
    CheckReport::note ("scan: name \"" + d.name + "\", manufacturer \"" + d.manufacturerName + "\", version \"" + d.version
                       + "\", category \"" + d.category + "\", instrument " + (d.isInstrument ? "yes" : "no") + ", inputs "
                       + juce::String (d.numInputChannels) + ", outputs " + juce::String (d.numOutputChannels) + ", format "
                       + d.pluginFormatName + ", id " + d.fileOrIdentifier);
    report.expect (d.name == expected.name, "the scan names the plug-in \"" + expected.name + "\"");
    report.expect (d.manufacturerName == expected.manufacturer,
                   "the scan names the manufacturer \"" + expected.manufacturer + "\"");
    // An empty expected version means that none was asked for, so no check is recorded rather than
    // one that passes.
    if (expected.version.isNotEmpty())
        report.expect (d.version == expected.version, "the scan reports version \"" + expected.version + "\"");
    report.expect (d.isInstrument && d.category.containsIgnoreCase ("Instrument"), "the scan files the plug-in as an instrument");
    report.expect (d.numInputChannels == 0 && d.numOutputChannels == expected.numOutputChannels,
                   "no audio input and " + juce::String (expected.numOutputChannels) + " audio outputs");
}

void HostChecks::checkParameters()
{
    auto instance = makeInstance (48000.0, 512, false);
    if (instance == nullptr)
        return;

    const auto parameters = ourParameters (*instance);
    // The others are what remains after the automatable parameters and the bypass: with 121
    // listed, 118 automatable and a bypass present, 2 are left.
    CheckReport::note ("the host lists " + juce::String (instance->getParameters().size())
                       + " parameters: " + juce::String (parameters.size()) + " automatable, "
                       + (instance->getBypassParameter() != nullptr ? "the wrapper's bypass, " : "")
                       + juce::String (instance->getParameters().size() - static_cast<int> (parameters.size())
                                       - (instance->getBypassParameter() != nullptr ? 1 : 0))
                       + " others (MIDI controller stand-ins)");
    // A wrong count ends the check here, because the test for distinct names below compares with
    // the expected count and would blame the names for a missing parameter.
    if (! report.expect (static_cast<int> (parameters.size()) == expected.numParameters,
                         juce::String (expected.numParameters) + " parameters of the plug-in's own (found "
                             + juce::String (parameters.size()) + ")"))
        return;

    juce::StringArray names;
    for (const auto* p : parameters)
        names.add (p->getName (128));
    if (plugin.getDescription().pluginFormatName == "LV2")
    {
        // LV2 parameters are an unordered set (the host lists them by URI), so only their presence counts.
        report.expect (names.contains (expected.firstParameterName) && names.contains (expected.lastParameterName),
                       "the parameters include \"" + expected.firstParameterName + "\" and \"" + expected.lastParameterName
                           + "\"");
    }
    else
    {
        report.expect (names[0] == expected.firstParameterName && names[names.size() - 1] == expected.lastParameterName,
                       "parameter order runs from \"" + expected.firstParameterName + "\" to \"" + expected.lastParameterName
                           + "\" (found \"" + names[0] + "\" ... \"" + names[names.size() - 1] + "\")");
    }

    // A NaN default also clears this flag, because NaN fails both comparisons.
    bool defaultsInRange = true;
    for (const auto* p : parameters)
    {
        const auto d = p->getDefaultValue();
        defaultsInRange = defaultsInRange && d >= 0.0f && d <= 1.0f;
    }
    // Shrinks the list, so it has to follow the checks of the first and last name. With 118
    // expected, one repeated name leaves 117 and the check fails. Passing false makes the
    // comparison case-sensitive.
    names.removeDuplicates (false);
    report.expect (names.size() == expected.numParameters, "every parameter has a name of its own");
    report.expect (defaultsInRange, "every default lies in the normalised range");
}

// Passes state along a chain of three instances. The first gets random values and is saved, the
// second restores that and saves again, and the third restores the second save. Values are
// compared exactly only between the second and third, because the first may still show raw values
// that the plug-in has not rounded for the host.
void HostChecks::checkStateRoundTrip()
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    auto original = makeInstance (sampleRate, blockSize, false);
    auto restored = makeInstance (sampleRate, blockSize, false);
    auto third = makeInstance (sampleRate, blockSize, false);
    if (original == nullptr || restored == nullptr || third == nullptr)
        return;

    const auto originalParameters = ourParameters (*original);
    const auto restoredParameters = ourParameters (*restored);
    if (! report.expect (restoredParameters.size() == originalParameters.size(), "both instances list the same parameters"))
        return;
    // Taken before the restore, as the baseline that shows whether the restore changed anything.
    // Without it, a plug-in that ignores the state could not be told from one that takes it.
    const auto fresh = valuesOf (restoredParameters);

    // The host moves every parameter; the changes reach the plug-in with the next block.
    for (auto* p : originalParameters)
        p->setValueNotifyingHost (random.nextFloat());
    juce::MidiBuffer midi;
    OutputStats stats;
    processOneBlock (*original, blockSize, midi, stats);
    const auto set = valuesOf (originalParameters);
    juce::MemoryBlock saved;
    original->getStateInformation (saved);
    CheckReport::note ("saved state: " + juce::String (saved.getSize()) + " bytes");

    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    processOneBlock (*restored, blockSize, midi, stats);
    const auto got = valuesOf (restoredParameters);

    int numMoved = 0;
    float largest = 0.0f;
    juce::String largestName;
    for (size_t i = 0; i < got.size(); ++i)
    {
        if (std::abs (got[i] - fresh[i]) > 1.0e-3f)
            ++numMoved;
        // Using >= instead of > fills in the name even when every difference is 0; among equal
        // differences the last parameter is the one named.
        if (std::abs (set[i] - got[i]) >= largest)
        {
            largest = std::abs (set[i] - got[i]);
            largestName = restoredParameters[i]->getName (64);
        }
    }
    // The plug-in keeps each value on its own grid (steps, switches, choices); a host that shows the raw value it
    // sent (LV2) sees the rounded one only after a restore.
    CheckReport::note ("restored values that differ from a fresh instance: " + juce::String (numMoved) + " of "
                       + juce::String (got.size()) + "; largest difference from the raw value the host set: "
                       + juce::String (largest, 6) + " (" + largestName + ", the plug-in's rounding)");
    // Nine in ten are enough because a random value can land on the default, easily so for a
    // switch with two positions. Integer division rounds down: for 118 parameters 1062 / 10 gives
    // 106 that must have moved.
    report.expect (numMoved >= static_cast<int> (got.size()) * 9 / 10,
                   "the restored instance took the saved values, not its defaults");

    // Every parameter is in the state: the restored instance saves exactly what it was given, and a further
    // restore shows the host the very same values.
    juce::MemoryBlock savedAgain;
    restored->getStateInformation (savedAgain);
    report.expect (savedAgain == saved, "the restored instance saves the same state, byte for byte");
    third->setStateInformation (savedAgain.getData(), static_cast<int> (savedAgain.getSize()));
    processOneBlock (*third, blockSize, midi, stats);
    const auto again = valuesOf (ourParameters (*third));
    int numDiffering = 0;
    // Exact equality is fair here, unlike against the raw values above: both sides are values
    // shown after a restore, so they have been through the same rounding.
    for (size_t i = 0; i < got.size(); ++i)
        numDiffering += again[i] == got[i] ? 0 : 1;
    report.expect (numDiffering == 0, "state saved and restored through the host round-trips every parameter ("
                                          + juce::String (numDiffering) + " differ)");
}

void HostChecks::checkRandomProcessing()
{
    const std::array<double, 3> sampleRates { 44100.0, 48000.0, 96000.0 };
    // The largest size must stay last, since the instance is prepared once per sample rate with
    // back() and then gets all of these sizes without being prepared again.
    const std::array<int, 9> blockSizes { 32, 64, 100, 128, 256, 441, 512, 1000, 1024 };
    constexpr double secondsPerBlockSize = 0.4;

    for (const auto sampleRate : sampleRates)
    {
        auto instance = makeInstance (sampleRate, blockSizes.back(), true);
        // Goes on with the next rate, so one failed creation does not hide the results at the
        // others.
        if (instance == nullptr)
            continue;
        const auto parameters = ourParameters (*instance);
        // Lives as long as the instance, so notes held at the end of one block size carry over
        // into the next.
        RandomPlayer player (random);
        OutputStats stats;
        int numAutomated = 0;

        for (const auto blockSize : blockSizes)
        {
            // Gives each size about the same playing time instead of the same number of blocks. At
            // 44100 Hz, 0.4 s is 17640 samples: 551 blocks of 32, but 17 blocks of 1024.
            const auto numBlocks = static_cast<int> (secondsPerBlockSize * sampleRate / blockSize);
            for (int b = 0; b < numBlocks; ++b)
            {
                // Automation between blocks, a few parameters at a time, as a host plays back its lanes.
                for (int k = random.nextInt (4); --k >= 0;)
                {
                    parameters[static_cast<size_t> (random.nextInt (static_cast<int> (parameters.size())))]
                        ->setValueNotifyingHost (random.nextFloat());
                    ++numAutomated;
                }
                juce::MidiBuffer midi;
                player.fill (midi, blockSize);
                processOneBlock (*instance, blockSize, midi, stats);
            }
        }
        instance->releaseResources();

        CheckReport::note (juce::String (sampleRate / 1000.0, 1) + " kHz: " + describe (stats, sampleRate) + ", "
                           + juce::String (numAutomated) + " parameter changes");
        report.expect (stats.numNonFinite == 0, "no NaN or Inf at " + juce::String (sampleRate / 1000.0, 1)
                                                    + " kHz with blocks of 32 to 1024 samples, random notes and automation");
        // Silence would pass the test for finite samples too, so the run must also peak above
        // 0.001, about -60 dB relative to full scale.
        report.expect (stats.peak > 1.0e-3f, "the random run at " + juce::String (sampleRate / 1000.0, 1)
                                                 + " kHz made sound (so the check above heard something)");
    }
}

// Sends blocks of 4 and 16 times the prepared 256 samples, that is 1024 and 4096, and then returns
// to 256. The sound in all of them comes from note 60, which is never released here.
void HostChecks::checkOversizedBlocks()
{
    constexpr double sampleRate = 48000.0;
    constexpr int preparedSize = 256;
    auto instance = makeInstance (sampleRate, preparedSize, true);
    if (instance == nullptr)
        return;

    // VST3 forbids a block longer than the maximum the host set up (maxSamplesPerBlock), and the framework's
    // VST3 wrapper processes in buffers of exactly that size, so a VST3 host announces the longer block first
    // (which restarts processing, hence a new note). Elsewhere the longer block simply arrives.
    const bool mustAnnounce = plugin.getDescription().pluginFormatName == "VST3";

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
    OutputStats warmUp;
    // Starts the note at the prepared size; its statistics are not judged. Without an announcement
    // the longer blocks bring no note of their own and depend on this one still sounding.
    processOneBlock (*instance, preparedSize, midi, warmUp);

    for (const auto size : { 4 * preparedSize, 16 * preparedSize })
    {
        OutputStats stats;
        juce::MidiBuffer blockMidi;
        if (mustAnnounce)
        {
            // prepareToPlay must come before the block it announces, and the new note goes into
            // that same block so that there is something to hear after the restart.
            instance->prepareToPlay (sampleRate, size);
            blockMidi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
        }
        processOneBlock (*instance, size, blockMidi, stats);
        CheckReport::note ("block of " + juce::String (size) + " after preparing for " + juce::String (preparedSize)
                           + (mustAnnounce ? " (announced to the plug-in first)" : " (unannounced)") + ": "
                           + describe (stats, sampleRate));
        report.expect (stats.numNonFinite == 0 && stats.peak > 1.0e-3f,
                       "a block of " + juce::String (size) + " samples (prepared for " + juce::String (preparedSize)
                           + ") is processed: finite and sounding");
    }

    OutputStats after;
    juce::MidiBuffer none;
    // Sends no note, so it also shows that the held one survived the longer blocks.
    processOneBlock (*instance, preparedSize, none, after);
    report.expect (after.numNonFinite == 0 && after.peak > 1.0e-3f, "blocks of the first size still play after the longer ones");
}

// Feeds all the states to one instance in turn. Each must leave the saved state equal to the one
// taken before the first restore, and the instance must still play. That baseline is not renewed,
// so a state that is wrongly accepted can also make the comparisons after it fail.
void HostChecks::checkHostileStates (const std::vector<HostileState>& states)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    auto instance = makeInstance (sampleRate, blockSize, true);
    if (instance == nullptr)
        return;
    juce::MemoryBlock before;
    instance->getStateInformation (before);

    for (const auto& hostile : states)
    {
        // Said before the restore, so that a host dying of it names the state that killed it.
        CheckReport::note ("restoring " + hostile.description + " (" + juce::String (hostile.hostState.getSize())
                           + " bytes of host state)");
        instance->setStateInformation (hostile.hostState.getData(), static_cast<int> (hostile.hostState.getSize()));

        juce::MemoryBlock after;
        instance->getStateInformation (after);
        report.expect (after == before, "the host lives through " + hostile.description
                                            + ", and the instance refuses it (it saves the state it had)");

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
        OutputStats stats;
        for (int b = 0; b < 8; ++b)
        {
            processOneBlock (*instance, blockSize, midi, stats);
            // Keeps the note-on to the first of the eight blocks; otherwise the note would be
            // struck again in each.
            midi.clear();
        }
        // Releases the note in a ninth block, so that it is not still held when the next state is
        // restored. The statistics then cover 9 * 512 = 4608 samples.
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        processOneBlock (*instance, blockSize, midi, stats);
        report.expect (stats.numNonFinite == 0 && stats.peak > 1.0e-3f,
                       "after it the instance still plays its sound: " + describe (stats, sampleRate));
    }
}

} // namespace vorzel::host
