/*
 * Turns an envelope's times into per-sample steps, so ticking a sample needs no division or
 * exponential.
 */
#include "engine/dsp/Envelope.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

EnvelopeSettings EnvelopeDerivation::derive (float a, float d, float s, float r, float dt)
{
    const float attack = std::max (a, 0.001f);
    // tickEnvelope decays only while this exceeds 0.001, so a time at the floor jumps straight to
    // sustain.
    const float decay = std::max (d, 0.001f);
    const float release = std::max (r, 0.001f);
    return { attack,
             decay,
             s,
             release,
             dt / attack,
             decayFactor.get (decay, dt, [] (float t, float step) { return std::exp (-5.0f * step / t); }),
             releaseFactor.get (release, dt, [] (float t, float step) { return std::exp (-5.0f * step / t); }) };
}

} // namespace vorzel
