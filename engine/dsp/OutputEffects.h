#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace vorzel
{

/** Stereo chorus: two 4096-sample delay lines read at delays swinging in opposite directions. */
struct Chorus
{
    static constexpr int lineLength = 4096;

    std::array<float, lineLength> chorusBufferL {};
    std::array<float, lineLength> chorusBufferR {};
    std::int32_t chorusWritePos = 0;
    double chorusPhase = 0.0;
    std::int32_t silentRun = lineLength; // how many of the last samples written were +0 in both lines (capped)

    /** Clears both lines and resets the write position and LFO phase. */
    void clear() noexcept;

    /** Adds the delayed signal at half level to left and right, in place. While both lines hold nothing but +0, a
        block of +0 comes out as +0 and only the LFO phase and write position move on, exactly as they would. */
    void processChorus (float* left, float* right, int numSamples, float rate, float depth, double sampleRate) noexcept;

    /** Every sample computed, silent or not: the reference the shortcut above is checked against. */
    void processChorusFully (float* left, float* right, int numSamples, float rate, float depth, double sampleRate) noexcept;

private:
    void runLines (float* left, float* right, int numSamples, float rate, float depth, double sampleRate) noexcept;
};

/** Reverb settings for the framework reverb from the three reverb controls. */
juce::Reverb::Parameters makeReverbParameters (float size, float damping, float wet) noexcept;

} // namespace vorzel
