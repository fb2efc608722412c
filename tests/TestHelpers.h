#pragma once

#include "engine/TesselAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <vector>

/** The plug-in's entry (plugin/PluginEntry.cpp): a processor that makes its editor, as hosts and the app get it. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace vorzel::test
{

/** A name no other test process picks at the same moment: ctest runs the cases as parallel processes, and a
    "first free name" would let two of them share (and delete) one folder. */
inline juce::String uniqueTempName (const juce::String& stem)
{
    return stem + "-" + juce::Uuid().toString();
}

/** A folder under the system temp directory, deleted with the object. */
struct TempFolder
{
    TempFolder() :
        folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (uniqueTempName ("vorzel-test")))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

/** Writes a WAV file with the given channels (each the same length). */
inline bool writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, int bitsPerSample = 16,
                      double sampleRate = 44100.0)
{
    file.deleteFile();
    const int numChannels = static_cast<int> (channels.size());
    const int n = numChannels > 0 ? static_cast<int> (channels[0].size()) : 0;
    juce::AudioBuffer<float> buffer (juce::jmax (1, numChannels), n);
    buffer.clear();
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, channels[static_cast<size_t> (c)][static_cast<size_t> (i)]);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        stream.get(), sampleRate, static_cast<unsigned int> (juce::jmax (1, numChannels)), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (buffer, 0, n);
}

/** Samples of a function of the sample index. */
inline std::vector<float> makeSamples (int n, const std::function<float (int)>& f)
{
    std::vector<float> v (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t> (i)] = f (i);
    return v;
}

/** One cycle of a sine per `cycle` samples, repeated for `frames` frames. */
inline std::vector<float> sineTable (int cycle, int frames, float amplitude = 0.9f)
{
    return makeSamples (cycle * frames, [=] (int i)
                        { return amplitude * static_cast<float> (std::sin (6.283185307179586 * (i % cycle) / cycle)); });
}

/** Writes `samples` as a float WAV in `folder` and loads it into a slot; true when the slot took it. */
/** A copy of the frames the slot's table holds (none while the slot is empty). */
inline std::vector<std::vector<float>> slotFrames (const TesselAudioProcessor& p, int slot)
{
    std::vector<std::vector<float>> frames;
    if (const auto table = p.getSlotTable (slot))
        for (int f = 0; f < table->numFrames; ++f)
            frames.emplace_back (table->frame (f), table->frame (f) + table->cycleSize);
    return frames;
}

inline bool loadTable (TesselAudioProcessor& p, const TempFolder& folder, int slot, const std::vector<float>& samples, int cycle)
{
    const auto file = folder.file ("table" + juce::String (slot) + ".wav");
    return writeWav (file, { samples }, 32) && p.loadWavetable (file, cycle, slot);
}

/** Everything a state carries, for before/after comparisons. */
struct Snapshot
{
    std::vector<float> params;
    std::vector<float> curveA, curveB;
    int activeSlot;
    juce::String nameA, nameB;
    int cycleA, cycleB, framesA, framesB;

    explicit Snapshot (const TesselAudioProcessor& p) :
        activeSlot (p.displayFeed().activeSlot.load()),
        nameA (p.getSlotFileName (0)),
        nameB (p.getSlotFileName (1)),
        cycleA (p.getSlotCycleSize (0)),
        cycleB (p.getSlotCycleSize (1)),
        framesA (p.getSlotNumFrames (0)),
        framesB (p.getSlotNumFrames (1))
    {
        for (auto* param : p.getParameters())
            params.push_back (dynamic_cast<juce::RangedAudioParameter*> (param)->convertFrom0to1 (param->getValue()));
        for (int k = 0; k < numCurvePoints; ++k)
        {
            curveA.push_back (p.curvePoints (false)[static_cast<size_t> (k)].load());
            curveB.push_back (p.curvePoints (true)[static_cast<size_t> (k)].load());
        }
    }

    bool operator== (const Snapshot& o) const
    {
        return params == o.params && curveA == o.curveA && curveB == o.curveB && activeSlot == o.activeSlot && nameA == o.nameA
               && nameB == o.nameB && cycleA == o.cycleA && cycleB == o.cycleB && framesA == o.framesA && framesB == o.framesB;
    }
};

/** Sets a parameter to a plain value, as a host would. */
inline void setParam (TesselAudioProcessor& p, const juce::String& id, float plainValue);

/** Renders blocks of `blockSize` into one long stereo buffer; `midiAt` supplies events per block index. */
inline juce::AudioBuffer<float> render (TesselAudioProcessor& p, int numSamples, int blockSize = 512,
                                        const std::function<void (int, juce::MidiBuffer&)>& midiAt = {});

/** A processor prepared at `sampleRate` with a table in slot A; one sample is rendered so the load's
    voice stop has been honoured. Check `loaded` before use. */
struct PreparedProcessor
{
    PreparedProcessor (double sampleRate, const std::vector<float>& table, int cycle)
    {
        p.prepareToPlay (sampleRate, 512);
        loaded = loadTable (p, tmp, 0, table, cycle);
        render (p, 1);
    }

    TesselAudioProcessor p;
    TempFolder tmp;
    bool loaded = false;
};

/** Sets a parameter to a plain value, as a host would. */
inline void setParam (TesselAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* param = p.parameterState().getParameter (id);
    jassert (param != nullptr);
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

/** Renders blocks of `blockSize` into one long stereo buffer; `midiAt` supplies events per block index. */
inline juce::AudioBuffer<float> render (TesselAudioProcessor& p, int numSamples, int blockSize,
                                        const std::function<void (int, juce::MidiBuffer&)>& midiAt)
{
    juce::AudioBuffer<float> out (2, numSamples);
    out.clear();
    juce::AudioBuffer<float> block (2, blockSize);
    int blockIndex = 0;
    for (int start = 0; start < numSamples; start += blockSize, ++blockIndex)
    {
        const int n = juce::jmin (blockSize, numSamples - start);
        block.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        if (midiAt)
            midiAt (blockIndex, midi);
        p.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, start, block, c, 0, n);
    }
    return out;
}

/** Starts a note at once, as a note-on at the start of the next block would. */
inline void noteOnNow (TesselAudioProcessor& p, int note, int velocity = 100)
{
    p.handleMidiMessage (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)));
}

/** Releases a note at once. */
inline void noteOffNow (TesselAudioProcessor& p, int note)
{
    p.handleMidiMessage (juce::MidiMessage::noteOff (1, note));
}

inline juce::MidiBuffer noteOn (int note, int velocity = 100)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)), 0);
    return m;
}

/** Estimated fundamental from upward zero crossings, in Hz. */
inline double zeroCrossingFrequency (const float* x, int n, double sampleRate)
{
    int first = -1, last = -1, count = 0;
    for (int i = 1; i < n; ++i)
    {
        if (x[i - 1] <= 0.0f && x[i] > 0.0f)
        {
            if (first < 0)
                first = i;
            last = i;
            ++count;
        }
    }
    if (count < 2)
        return 0.0;
    return (count - 1) * sampleRate / (last - first);
}

} // namespace vorzel::test
