/*
 * Carries out one vorzel-render command and turns its result into an exit code. The order matters:
 * output targets are checked first, then the preset is loaded, the overrides are laid over it and
 * the result is saved if asked for. Only then is the MIDI file read and its length checked, after
 * which blocks go from the processor to a staged WAV file that is committed once the whole render
 * has finished. Each failure prints an error line to stderr and ends the command at that step.
 */
#include "tools/render/RenderCommand.h"

#include "engine/TesselAudioProcessor.h"
#include "tools/common/OneLine.h"
#include "tools/render/InterruptFlag.h"
#include "tools/render/MidiTimeline.h"
#include "tools/render/OutputTargets.h"
#include "tools/render/ProcessorOverrides.h"
#include "tools/render/ProgressBar.h"
#include "tools/render/RenderLoop.h"
#include "tools/render/StagedWavFile.h"

#include <cstdio>

namespace vorzel::render
{

namespace
{
juce::File fromCommandLine (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

void reportWarning (const juce::String& message)
{
    std::fprintf (stderr, "vorzel-render: warning: %s\n", tools::oneLine (message).toRawUTF8());
}

/** Applies --wavetable-a/-b, --set and the play settings after the preset; returns an error line, empty when all
    applied. */
juce::String applyOverrides (TesselAudioProcessor& processor, const RenderOptions& options)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto& wavetable = options.wavetables[static_cast<size_t> (slot)];
        if (wavetable.path.isNotEmpty())
            if (auto error = applyWavetableOverride (processor, wavetable, slot); error.isNotEmpty())
                return error;
    }

    for (const auto& change : options.parameterOverrides)
        if (auto error = applyParameterOverride (processor, change); error.isNotEmpty())
            return error;

    // Comes last so that its wait for background work falls after the wavetable loads above.
    return applyPlayOverrides (processor, options);
}
} // namespace

juce::String describeSeconds (double seconds)
{
    const auto amount = [] (double value, const char* unit)
    {
        auto text = juce::String (value, 1);
        // Dropping ".0" turns "1.0" into "1", which the singular test below relies on.
        if (text.endsWith (".0"))
            text = text.dropLastCharacters (2);
        return text + " " + unit + (text == "1" ? "" : "s");
    };
    if (seconds >= 3600.0)
        return amount (seconds / 3600.0, "hour");
    if (seconds >= 60.0)
        return amount (seconds / 60.0, "minute");
    return amount (seconds, "second");
}

// Returns an empty string when the length is allowed, the limit itself included. At 48 kHz,
// 172,800,000 samples last 3600 seconds: a limit of 3600 passes, while one of 1800 is refused with
// "1 hour" against "30 minutes".
juce::String lengthRefusal (std::optional<juce::int64> totalSamples, double sampleRate, double maxLengthSeconds)
{
    if (! totalSamples.has_value())
        return "the render would be longer than any file can hold";

    const double seconds = static_cast<double> (*totalSamples) / sampleRate;
    if (seconds <= maxLengthSeconds)
        return {};
    return "the render would last " + describeSeconds (seconds) + " (the last MIDI event plus the tail), more than the limit of "
           + describeSeconds (maxLengthSeconds) + "; allow it with --max-length SECONDS";
}

void reportError (const juce::String& message)
{
    std::fprintf (stderr, "vorzel-render: error: %s\n", tools::oneLine (message).toRawUTF8());
}

int runRender (const RenderOptions& options)
{
    const double sampleRate = options.sampleRate;

    // Nothing the command reads, and no folder, is ever replaced by what it writes.
    if (const auto refusal = outputTargetRefusal (options, juce::File::getCurrentWorkingDirectory()); refusal.isNotEmpty())
    {
        reportError (refusal);
        return exitOutputFailed;
    }

    TesselAudioProcessor processor;

    const auto presetFile = fromCommandLine (options.presetPath);
    if (! processor.loadPresetFile (presetFile))
    {
        reportError ("cannot load preset '" + presetFile.getFullPathName()
                     + "' (missing, unreadable, or not a VorzelState preset)");
        return exitBadPreset;
    }

    if (const auto error = applyOverrides (processor, options); error.isNotEmpty())
    {
        reportError (error);
        return exitBadInput;
    }

    // Judged after the overrides, so a table given on the command line counts as loaded. One
    // loaded slot is enough for the output not to be called silent.
    const bool silent = ! processor.isSlotLoaded (0) && ! processor.isSlotLoaded (1);
    juce::StringArray missing;
    for (int slot = 0; slot < 2; ++slot)
        if (const auto name = processor.getSlotMissingTable (slot); name.isNotEmpty())
            missing.add (juce::String (slot == 0 ? "A" : "B") + " '" + name + "'");
    // Missing tables only warn: the command goes on and can still succeed.
    if (! missing.isEmpty())
        reportWarning ("wavetable not found (not at its path, not kept in the preset, not in the factory library): "
                       + missing.joinIntoString (", ") + (silent ? "; the output will be silent" : ""));
    else if (silent)
        reportWarning ("no wavetable is loaded (the preset names none that could be read); the output will be silent");

    // Saving follows the overrides, so the preset is written from the changed processor. It also
    // precedes the render, so a later failure or interrupt does not take the saved preset back.
    if (options.savePresetPath.isNotEmpty())
    {
        const auto target = fromCommandLine (options.savePresetPath);
        if (! processor.savePresetFile (target))
        {
            reportError ("cannot write preset '" + target.getFullPathName() + "'");
            return exitOutputFailed;
        }
        // Without a MIDI file, saving the preset was the whole job.
        if (options.midiPath.isEmpty())
            return exitSuccess;
    }

    // A JUCE processor must be told its sample rate and block size before its first processBlock.
    processor.prepareToPlay (sampleRate, options.blockSize);

    const auto midi = loadMidiTimeline (fromCommandLine (options.midiPath), sampleRate);
    if (! midi.timeline.has_value())
    {
        reportError (midi.error);
        return exitBadInput;
    }

    // With the last event at sample 96,000 and a tail of 2 seconds at 48 kHz, this is 192,000
    // samples, or 4 seconds.
    const auto totalSamples = renderLength (*midi.timeline, options.tailSeconds, sampleRate);
    // A length that could not be computed is refused here too, so totalSamples holds a value
    // wherever it is dereferenced below.
    if (const auto refusal = lengthRefusal (totalSamples, sampleRate, options.maxLengthSeconds); refusal.isNotEmpty())
    {
        reportError (refusal);
        return exitBadInput;
    }

    // Created only once all inputs have been accepted, so a bad MIDI file or an excessive length
    // ends the command before the output is touched.
    StagedWavFile output (fromCommandLine (options.outputPath), options.sampleRate);
    if (! output.isOpen() || ! output.hasRoomFor (*totalSamples))
    {
        reportError (output.errorMessage());
        return exitOutputFailed;
    }

    // From here on the two signals only set a flag, which the progress callback below reads; the
    // render ends through the normal return path, where local objects are destroyed.
    catchInterrupts();
    // Output redirected to a file or pipe gets no bar, which would fill it with carriage returns.
    ProgressBar progressBar (! options.quiet && isTerminal (stderr), stderr);

    const auto outcome = renderTimeline (
        *midi.timeline, *totalSamples, options.blockSize,
        [&processor] (juce::AudioBuffer<float>& block, juce::MidiBuffer& events) { processor.processBlock (block, events); },
        [&output] (const juce::AudioBuffer<float>& block) { return output.append (block); },
        [&progressBar] (juce::int64 done, juce::int64 total)
        {
            progressBar.update (done, total);
            return ! interruptRequested();
        });

    // Ends the bar's line first, so that an error message below starts on a line of its own.
    progressBar.finish();

    // Only a finished render goes on to the commit; the other outcomes return before it.
    switch (outcome)
    {
        case RenderOutcome::cancelled:
            reportError ("interrupted; nothing was written to '" + fromCommandLine (options.outputPath).getFullPathName() + "'");
            return exitInterrupted;
        case RenderOutcome::sinkFailed:
            reportError (output.errorMessage());
            return exitOutputFailed;
        case RenderOutcome::finished:
            break;
    }

    if (! output.commit (*totalSamples))
    {
        reportError (output.errorMessage());
        return exitOutputFailed;
    }
    return exitSuccess;
}

} // namespace vorzel::render
