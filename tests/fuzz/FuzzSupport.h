#pragma once

// Shared by the fuzz targets: the framework's start-up, a scratch folder, and checks that abort (so libFuzzer
// keeps the input) when something that must hold does not.
#include "../TestHelpers.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                                    \
    do                                                                                                                           \
    {                                                                                                                            \
        if (! (condition))                                                                                                       \
        {                                                                                                                        \
            std::fprintf (stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, #condition);                           \
            std::abort();                                                                                                        \
        }                                                                                                                        \
    } while (false)

namespace vorzel::fuzz
{

/** Starts the framework once per process (and never shuts it down: the process's exit does, after the last
    input) and keeps a scratch folder for files the targets write. */
struct FuzzEnvironment
{
    FuzzEnvironment() { juce::initialiseJuce_GUI(); }

    static FuzzEnvironment& get()
    {
        static FuzzEnvironment environment;
        return environment;
    }

    juce::File file (const juce::String& name) const { return scratch.file (name); }

    test::TempFolder scratch;
};

/** Every parameter holds a finite value. */
inline bool parametersAreFinite (const TesselAudioProcessor& p)
{
    for (auto* param : p.getParameters())
        if (! std::isfinite (param->getValue()))
            return false;
    for (int k = 0; k < numCurvePoints; ++k)
        if (! std::isfinite (p.curvePoints (false)[static_cast<size_t> (k)].load())
            || ! std::isfinite (p.curvePoints (true)[static_cast<size_t> (k)].load()))
            return false;
    return true;
}

/** Every sample of the buffer is a finite number. */
inline bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

/** Reads the fuzz input front to back; past the end every read gives 0. */
class ByteReader
{
public:
    ByteReader (const std::uint8_t* d, size_t n) : data (d), size (n) {}

    bool empty() const noexcept { return pos >= size; }
    std::uint8_t byte() noexcept { return pos < size ? data[pos++] : 0; }
    int u16() noexcept { return byte() | (byte() << 8); }
    const std::uint8_t* rest (size_t& n) noexcept
    {
        n = pos < size ? size - pos : 0;
        const auto* r = data + (pos < size ? pos : size);
        pos = size;
        return r;
    }

private:
    const std::uint8_t* data;
    size_t size;
    size_t pos = 0;
};

} // namespace vorzel::fuzz
