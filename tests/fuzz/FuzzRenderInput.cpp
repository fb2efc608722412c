// vorzel-render's inputs: its command line and its MIDI file. Options either are refused or lie in range; a
// MIDI file either is refused or gives a timeline in play order whose events all reach the right blocks, the
// same events at the same times as the framework's own reading gives.
#include "FrameworkMidiTimeline.h"
#include "FuzzSupport.h"

#include "tools/render/MidiTimeline.h"
#include "tools/render/RenderLoop.h"
#include "tools/render/RenderOptions.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace vorzel;
using namespace vorzel::render;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& env = fuzz::FuzzEnvironment::get();
    if (size > (1u << 20))
        return 0;

    // The input: a count of arguments, that many zero-terminated arguments (any bytes), then a MIDI file.
    fuzz::ByteReader in (data, size);
    const int count = in.byte() % 12;
    size_t restLength = 0;
    const auto* rest = in.rest (restLength);
    std::vector<std::string> argumentText { "vorzel-render" };
    size_t pos = 0;
    for (int i = 0; i < count && pos < restLength; ++i)
    {
        size_t end = pos;
        while (end < restLength && rest[end] != 0)
            ++end;
        argumentText.emplace_back (reinterpret_cast<const char*> (rest + pos), end - pos);
        pos = end + 1;
    }
    std::vector<const char*> argv;
    for (const auto& a : argumentText)
        argv.push_back (a.c_str());

    const auto parsed = parseRenderCommandLine (static_cast<int> (argv.size()), argv.data());
    int sampleRate = 44100;
    int blockSize = 512;
    double tail = 2.0;
    if (parsed.action == ParsedCommandLine::Action::reject)
    {
        FUZZ_CHECK (parsed.error.isNotEmpty());
    }
    else if (parsed.action == ParsedCommandLine::Action::render)
    {
        const auto& o = parsed.options;
        FUZZ_CHECK (o.sampleRate >= minSampleRate && o.sampleRate <= maxSampleRate);
        FUZZ_CHECK (o.blockSize >= minBlockSize && o.blockSize <= maxBlockSize);
        FUZZ_CHECK (std::isfinite (o.tailSeconds) && o.tailSeconds >= 0.0);
        FUZZ_CHECK (std::isfinite (o.maxLengthSeconds) && o.maxLengthSeconds > 0.0);
        FUZZ_CHECK (o.presetPath.isNotEmpty() && o.midiPath.isNotEmpty() && o.outputPath.isNotEmpty());
        for (const auto& change : o.parameterOverrides)
            FUZZ_CHECK (std::isfinite (change.plainValue));
        FUZZ_CHECK (! o.pitchBendRange.has_value() || PlaySettings::isValidPitchBendRange (*o.pitchBendRange));
        FUZZ_CHECK (o.keyboardMapPath.isEmpty() || o.tuningPath.isNotEmpty());
        sampleRate = o.sampleRate;
        blockSize = o.blockSize;
        tail = o.tailSeconds;
    }

    const auto* midiBytes = rest + juce::jmin (pos, restLength);
    const auto midiSize = restLength - juce::jmin (pos, restLength);
    const auto midiFile = env.file ("input.mid");
    FUZZ_CHECK (midiFile.replaceWithData (midiBytes, midiSize));
    const auto result = loadMidiTimeline (midiFile, static_cast<double> (sampleRate));

    // The framework's own reading of the file is the reference for the events and their times (bit for bit). It
    // is quadratic in places, so only small files are compared; a file beyond a ceiling is the tool's to refuse.
    if (midiSize <= 65536 && ! result.error.contains (" tracks; ") && ! result.error.contains (" events"))
    {
        const auto reference = test::frameworkTimeline (midiBytes, midiSize, static_cast<double> (sampleRate));
        FUZZ_CHECK (reference.has_value() == result.timeline.has_value());
        if (reference.has_value())
        {
            FUZZ_CHECK (reference->size() == result.timeline->size());
            for (size_t i = 0; i < reference->size(); ++i)
            {
                const auto& expected = (*reference)[i];
                const auto& actual = (*result.timeline)[i];
                FUZZ_CHECK (expected.samplePosition == actual.samplePosition);
                FUZZ_CHECK (expected.message.getTimeStamp() == actual.message.getTimeStamp()); // finite: both placed it
                FUZZ_CHECK (expected.message.getRawDataSize() == actual.message.getRawDataSize()
                            && std::memcmp (expected.message.getRawData(), actual.message.getRawData(),
                                            static_cast<size_t> (expected.message.getRawDataSize()))
                                   == 0);
            }
        }
    }

    if (! result.timeline.has_value())
    {
        FUZZ_CHECK (result.error.isNotEmpty());
        return 0;
    }

    const auto& timeline = *result.timeline;
    for (size_t i = 0; i < timeline.size(); ++i)
    {
        FUZZ_CHECK (timeline[i].samplePosition >= 0);
        FUZZ_CHECK (i == 0 || timeline[i].samplePosition >= timeline[i - 1].samplePosition);
        FUZZ_CHECK (! timeline[i].message.isMetaEvent());
    }

    const auto total = renderLength (timeline, tail, static_cast<double> (sampleRate));
    if (! total.has_value() || *total > 200000)
        return 0;

    // Every event before the end arrives once, in play order, in its block, at its offset; the only ones that
    // may be missing are those a MIDI buffer cannot hold at all.
    const auto bufferDrops = [] (const juce::MidiMessage& m)
    {
        juce::MidiBuffer probe;
        probe.addEvent (m, 0);
        return probe.getNumEvents() == 0;
    };
    size_t next = 0;
    juce::int64 blockStart = 0;
    const auto outcome = renderTimeline (
        timeline, *total, blockSize,
        [&] (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
        {
            for (const auto event : midi)
            {
                FUZZ_CHECK (event.samplePosition >= 0 && event.samplePosition < block.getNumSamples());
                while (next < timeline.size() && bufferDrops (timeline[next].message))
                    ++next;
                FUZZ_CHECK (next < timeline.size());
                const auto& expected = timeline[next].message;
                FUZZ_CHECK (expected.getRawDataSize() == event.numBytes
                            && std::memcmp (expected.getRawData(), event.data, static_cast<size_t> (event.numBytes)) == 0);
                FUZZ_CHECK (timeline[next].samplePosition == blockStart + event.samplePosition);
                ++next;
            }
            blockStart += block.getNumSamples();
        },
        [] (const juce::AudioBuffer<float>&) { return true; }, [] (juce::int64, juce::int64) { return true; });
    FUZZ_CHECK (outcome == RenderOutcome::finished);
    while (next < timeline.size() && (timeline[next].samplePosition >= *total || bufferDrops (timeline[next].message)))
        ++next;
    FUZZ_CHECK (next == timeline.size());
    return 0;
}
