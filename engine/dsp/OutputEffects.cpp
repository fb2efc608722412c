/*
 * Mixes two modulated delay taps into a stereo block in place, and fills in the settings for a
 * reverb. Both chorus entry points share runLines, which stores the dry input, so nothing is fed
 * back and a full line of +0 input empties the lines. processChorus counts that run across blocks
 * and then skips the sample loop, while processChorusFully does not skip and restarts the count.
 */
#include "engine/dsp/OutputEffects.h"

#include "engine/dsp/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

void Chorus::clear() noexcept
{
    chorusBufferL.fill (0.0f);
    chorusBufferR.fill (0.0f);
    chorusWritePos = 0;
    chorusPhase = 0.0;
    // Freshly zeroed lines count as a full run of silence, so the next silent block can take the
    // shortcut.
    silentRun = lineLength;
}

namespace
{
inline float readTap (const std::array<float, Chorus::lineLength>& line, std::int32_t writePos, float delay) noexcept
{
    // Position 10 with delay 20.5 gives -10.5, wrapped to 4085.5: halfway between entries 4085 and
    // 4086.
    float p = static_cast<float> (writePos) - delay;
    while (p < 0.0f)
        p += static_cast<float> (Chorus::lineLength);

    // A tiny negative p plus 4096 can round to exactly 4096, so the index still needs the modulo.
    const int whole = static_cast<int> (p);
    const int j = whole % Chorus::lineLength;
    const int j1 = (j + 1) % Chorus::lineLength;
    const float f = p - static_cast<float> (whole);
    return line[static_cast<size_t> (j)] + (line[static_cast<size_t> (j1)] - line[static_cast<size_t> (j)]) * f;
}
} // namespace

namespace
{
bool isPositiveZero (float x) noexcept
{
    // -0 == 0 holds, yet the full loop turns a -0 input into +0, so skipping it would change the
    // bits.
    return x == 0.0f && ! std::signbit (x);
}

/** How many samples at the end of the block are +0 in both channels. */
int silentTail (const float* left, const float* right, int numSamples) noexcept
{
    int tail = 0;
    while (tail < numSamples && isPositiveZero (left[numSamples - 1 - tail]) && isPositiveZero (right[numSamples - 1 - tail]))
        ++tail;
    return tail;
}
} // namespace

void Chorus::processChorus (float* left, float* right, int numSamples, float rate, float depth, double sampleRate) noexcept
{
    // Measured before runLines overwrites the input in place.
    const int tail = silentTail (left, right, numSamples);
    if (tail == numSamples && silentRun >= lineLength)
    {
        // Both lines hold +0 everywhere: every tap reads +0, every output is +0 + 0.5 * +0, and writing +0 changes
        // nothing. The phase still moves sample by sample, as the full loop moves it.
        for (int i = 0; i < numSamples; ++i)
        {
            chorusPhase = chorusPhase + rate / sampleRate;
            if (chorusPhase > 1.0)
                chorusPhase = chorusPhase - 1.0;
        }
        chorusWritePos = static_cast<std::int32_t> ((chorusWritePos + numSamples) % lineLength);
        return;
    }

    runLines (left, right, numSamples, rate, depth, sampleRate);
    // A silent block of 512 after a run of 4000 gives 4096; a block with sound restarts the count
    // at its own silent tail.
    silentRun = tail == numSamples ? std::min (lineLength, silentRun + numSamples) : tail;
}

void Chorus::processChorusFully (float* left, float* right, int numSamples, float rate, float depth, double sampleRate) noexcept
{
    runLines (left, right, numSamples, rate, depth, sampleRate);
    silentRun = 0; // not counted here: the next shortcut waits until a full line of silence has passed again
}

void Chorus::runLines (float* left, float* right, int numSamples, float rate, float depth, double sampleRate) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float width = static_cast<float> (sampleRate * 0.025) * depth; // 25 ms at full depth

        chorusPhase = chorusPhase + rate / sampleRate;
        if (chorusPhase > 1.0)
            chorusPhase = chorusPhase - 1.0;

        // With depth from 0 to 1 the delays stay between 1 and width + 1 samples: at 48000 Hz and
        // full depth, 1 to 1201 around 601.
        const float base = width * 0.5f + 1.0f;
        const float m = static_cast<float> (std::sin (twoPi * chorusPhase));

        chorusBufferL[static_cast<size_t> (chorusWritePos)] = left[i];
        chorusBufferR[static_cast<size_t> (chorusWritePos)] = right[i];

        const float delayL = base + m * width * 0.5f;
        const float delayR = base - m * width * 0.5f;
        const float tapL = readTap (chorusBufferL, chorusWritePos, delayL);
        const float tapR = readTap (chorusBufferR, chorusWritePos, delayR);

        chorusWritePos = chorusWritePos + 1;
        if (chorusWritePos >= lineLength)
            chorusWritePos = 0;

        left[i] = left[i] + 0.5f * tapL;
        right[i] = right[i] + 0.5f * tapR;
    }
}

juce::Reverb::Parameters makeReverbParameters (float size, float damping, float wet) noexcept
{
    // Wet 0.25 leaves dry 0.75. Full width makes Reverb's cross gain wetGain2 zero, and freezeMode
    // 0 keeps its damping and feedback following the controls.
    juce::Reverb::Parameters p;
    p.roomSize = size;
    p.damping = damping;
    p.wetLevel = wet;
    p.dryLevel = 1.0f - wet;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    return p;
}

} // namespace vorzel
