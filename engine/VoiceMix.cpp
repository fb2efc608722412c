/*
 * Stateless arithmetic for the tail of the voice path: phases are prepared for table reads, two
 * reads become a stereo pair, and two oscillators become one output.
 */
#include "engine/VoiceMix.h"

#include "engine/Modulation.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

StereoSample stereoPair (float first, float second, float width) noexcept
{
    // Width scales only the difference: reads 0.6 and 0.2 give back 0.6 and 0.2 at width 1, but
    // 0.5 and 0.3 at width 0.5.
    const float mid = (first + second) * 0.5f;
    const float side = (first - second) * 0.5f * width;
    return { mid + side, mid - side };
}

StereoSample ringModAndMix (const OscillatorOutput& a, const OscillatorOutput& b, float ring, float mix) noexcept
{
    const float dryL = mix * b.gain * b.sample.left + (1.0f - mix) * a.gain * a.sample.left;
    const float dryR = mix * b.gain * b.sample.right + (1.0f - mix) * a.gain * a.sample.right;

    float ringL = 0.0f;
    float ringR = 0.0f;
    if (ring > 0.0f)
    {
        // An empty slot is replaced by a plain sine as the ring operand.
        const float sineA = a.loaded ? 0.0f : std::sin (twoPiF * a.sinePhase);
        const float sineB = b.loaded ? 0.0f : std::sin (twoPiF * b.sinePhase);
        ringL = (a.loaded ? a.sample.left : sineA) * (b.loaded ? b.sample.left : sineB);
        ringR = (a.loaded ? a.sample.right : sineA) * (b.loaded ? b.sample.right : sineB);
    }

    // The ring product carries no level itself, so it takes the mixed gains; otherwise it would
    // sound on after the envelopes fall to zero.
    const float ringGain = mix * b.gain + (1.0f - mix) * a.gain;
    const float boost = 1.0f + 0.41419995f * ring; // full ring modulation is raised by sqrt 2
    return { (dryL * (1.0f - ring) + ringL * ringGain * ring) * boost, (dryR * (1.0f - ring) + ringR * ringGain * ring) * boost };
}

float softClip (float x) noexcept
{
    return 0.3f * x / (std::abs (0.3f * x) + 1.0f);
}

double gritPhase (double phase, int cycleSize, float g) noexcept
{
    // A cycle of 2048 with g 0.125 gives 256 steps, so phase 0.3 becomes 76 / 256.
    const int steps = std::max (6, static_cast<int> (static_cast<float> (std::max (6, cycleSize)) * g));
    return std::floor (steps * phase) / steps;
}

double wrapPhase (double phase) noexcept
{
    while (phase < 0.0)
        phase += 1.0;
    // Must follow the first loop, because a tiny negative phase plus 1 can round to exactly 1.0.
    while (phase >= 1.0)
        phase -= 1.0;
    return phase;
}

} // namespace vorzel
