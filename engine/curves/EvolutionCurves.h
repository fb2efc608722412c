#pragma once

#include "engine/parameters/Parameters.h"
#include "engine/curves/AtomicCurve.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace vorzel
{

/** Keeps the two curves' atomic points in step with their 64 point parameters. The parameters are the truth:
    a point only ever holds what its parameter holds, so what plays is what a saved state restores. Edits made
    inside a gesture reach the host framed by begin and end, one pair per point touched. */
class EvolutionCurves
{
public:
    EvolutionCurves (juce::AudioProcessorValueTreeState& parameters, AtomicCurve& curveA, AtomicCurve& curveB);

    /** Sets a point through its parameter (clamped to the curve, snapped to the parameter's step; NaN counts
        as 0) and mirrors what the parameter took. Message thread. */
    void setPoint (int index, float value, bool curveB);
    /** Copies every point parameter into the curves (after a state or preset replaced them). */
    void syncFromParameters();
    /** Mirrors a point parameter's change from any source; other IDs are ignored. Builds no string. */
    void parameterChanged (const juce::String& parameterID, float newValue) noexcept;

    /** A drag or a shape drawn as one host gesture: every point set until endGesture is framed once. Nested
        gestures on the same curve join the outer one. */
    void beginGesture (bool curveB);
    void endGesture (bool curveB);

private:
    AtomicCurve& pointsOf (bool curveB) noexcept { return curveB ? curveB_ : curveA_; }

    AtomicCurve& curveA_;
    AtomicCurve& curveB_;
    std::array<juce::RangedAudioParameter*, 2 * numCurvePoints> parameters {};
    std::array<std::atomic<float>*, 2 * numCurvePoints> rawValues {};
    std::array<int, 2> gestureDepth {};
    std::array<std::uint32_t, 2> pointsInGesture {}; // bit k: point k's parameter has begun its gesture
};

} // namespace vorzel
