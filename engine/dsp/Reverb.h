#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

namespace vorzel
{

/** The stereo reverb: the framework's reverb (FreeVerb's eight parallel combs and four series all-passes per
    channel, with its tunings, gains, smoothing and denormal guard), computed with exactly its arithmetic in
    the same order, so its output is bit for bit the framework's. It always runs at the 44100 Hz tunings the
    framework's reverb is constructed with, and it keeps its lines in fixed arrays: no allocation, no
    division per sample. */
class Reverb
{
public:
    using Parameters = juce::Reverb::Parameters;

    Reverb();

    /** New targets for the smoothed gains, damping and room size, as the framework's setParameters. */
    void setParameters (const Parameters& newParameters) noexcept;

    /** Clears every delay line (the smoothing stays where it is). */
    void reset() noexcept;

    /** Processes the two channels in place. While every line holds exactly zero, a block of exact silence with no
        gain gliding is not computed: it would come out as zeros and leave every line at zero. That is the case
        from the start and after reset() until the first sound; a tail that has sounded never quite dies away (the
        denormal guard rounds to a grid on which the smallest values circulate for ever), so afterwards every
        block is computed, as the framework's reverb computes it. */
    void processStereo (float* left, float* right, int numSamples) noexcept;

    /** Processes every sample, silent or not: the reference the shortcut above is checked against. */
    void processStereoFully (float* left, float* right, int numSamples) noexcept;

    /** True while every line and comb memory holds exactly zero (known since the last block that checked). */
    bool isAtRest() const noexcept { return atRest; }

private:
    static constexpr int stereoSpread = 23;

    /** A delay line of fixed length with its write position. */
    template <int Length> struct Line
    {
        std::array<float, Length> buffer {};
        int index = 0;

        /** Silence where it stands: a cleared circular line sounds the same from any position. */
        void clear() noexcept { buffer.fill (0.0f); }
        bool isSilent() const noexcept
        {
            return std::all_of (buffer.begin(), buffer.end(), [] (float x) { return x == 0.0f; });
        }

        float read() const noexcept { return buffer[static_cast<size_t> (index)]; }
        void writeAndAdvance (float value) noexcept
        {
            buffer[static_cast<size_t> (index)] = value;
            index = index + 1 == Length ? 0 : index + 1;
        }
    };

    template <int Length> struct Comb
    {
        Line<Length> line;
        float last = 0.0f;

        void clear() noexcept
        {
            line.clear();
            last = 0.0f;
        }
        bool isSilent() const noexcept { return last == 0.0f && line.isSilent(); }

        float process (float input, float damp, float oneMinusDamp, float feedbackLevel) noexcept
        {
            const float output = line.read();
            last = (output * oneMinusDamp) + (last * damp);
            JUCE_UNDENORMALISE (last);
            float temp = input + (last * feedbackLevel);
            JUCE_UNDENORMALISE (temp);
            line.writeAndAdvance (temp);
            return output;
        }
    };

    template <int Length> struct AllPass
    {
        Line<Length> line;

        void clear() noexcept { line.clear(); }
        bool isSilent() const noexcept { return line.isSilent(); }

        float process (float input) noexcept
        {
            const float bufferedValue = line.read();
            float temp = input + (bufferedValue * 0.5f);
            JUCE_UNDENORMALISE (temp);
            line.writeAndAdvance (temp);
            return bufferedValue - input;
        }
    };

    /** One channel's combs and all-passes; the right channel's lines are `spread` samples longer. */
    template <int spread> struct Channel
    {
        Comb<1116 + spread> c0;
        Comb<1188 + spread> c1;
        Comb<1277 + spread> c2;
        Comb<1356 + spread> c3;
        Comb<1422 + spread> c4;
        Comb<1491 + spread> c5;
        Comb<1557 + spread> c6;
        Comb<1617 + spread> c7;
        AllPass<556 + spread> a0;
        AllPass<441 + spread> a1;
        AllPass<341 + spread> a2;
        AllPass<225 + spread> a3;

        void clear() noexcept
        {
            const auto clearAll = [] (auto&... stages) { (stages.clear(), ...); };
            clearAll (c0, c1, c2, c3, c4, c5, c6, c7, a0, a1, a2, a3);
        }

        bool isSilent() const noexcept
        {
            const auto allSilent = [] (const auto&... stages) { return (stages.isSilent() && ...); };
            return allSilent (c0, c1, c2, c3, c4, c5, c6, c7, a0, a1, a2, a3);
        }

        float process (float input, float damp, float feedbackLevel) noexcept
        {
            const float oneMinusDamp = 1.0f - damp;
            float out = 0.0f; // the combs summed in order, then the all-passes in series
            out += c0.process (input, damp, oneMinusDamp, feedbackLevel);
            out += c1.process (input, damp, oneMinusDamp, feedbackLevel);
            out += c2.process (input, damp, oneMinusDamp, feedbackLevel);
            out += c3.process (input, damp, oneMinusDamp, feedbackLevel);
            out += c4.process (input, damp, oneMinusDamp, feedbackLevel);
            out += c5.process (input, damp, oneMinusDamp, feedbackLevel);
            out += c6.process (input, damp, oneMinusDamp, feedbackLevel);
            out += c7.process (input, damp, oneMinusDamp, feedbackLevel);
            out = a0.process (out);
            out = a1.process (out);
            out = a2.process (out);
            return a3.process (out);
        }
    };

    float gain = 0.015f;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    Channel<0> left;
    Channel<stereoSpread> right;
    bool atRest = true; // every line and comb memory exactly zero
};

} // namespace vorzel
