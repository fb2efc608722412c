/*
 * Keeps the two atomic curves in step with the host parameters behind their points. Edits go to
 * the parameter first and the curve copies what it then holds, while changes from elsewhere arrive
 * through parameterChanged. Gestures are counted per curve and opened per point, so the host sees
 * only the points really touched.
 */
#include "engine/curves/EvolutionCurves.h"

#include <algorithm>

namespace vorzel
{

namespace
{
// Curve A's points come first, so point 3 of curve B is at 35.
size_t slotOf (int index, bool curveB) noexcept
{
    return static_cast<size_t> ((curveB ? numCurvePoints : 0) + index);
}
} // namespace

EvolutionCurves::EvolutionCurves (juce::AudioProcessorValueTreeState& tree, AtomicCurve& curveA, AtomicCurve& curveB) :
    curveA_ (curveA), curveB_ (curveB)
{
    for (const bool b : { false, true })
        for (int k = 0; k < numCurvePoints; ++k)
        {
            const auto id = curvePointId (k, b);
            parameters[slotOf (k, b)] = tree.getParameter (id);
            rawValues[slotOf (k, b)] = tree.getRawParameterValue (id);
        }
    // Has to follow the loop, which fills the pointers it reads.
    syncFromParameters();
}

void EvolutionCurves::setPoint (int index, float value, bool curveB)
{
    index = std::clamp (index, 0, numCurvePoints - 1);
    value = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f); // NaN counts as 0

    const auto slot = slotOf (index, curveB);
    auto* parameter = parameters[slot];
    if (parameter == nullptr)
        return;

    // One bit per point, which the 32 points just fill.
    const auto bit = std::uint32_t { 1 } << index;
    auto& inGesture = pointsInGesture[curveB ? 1 : 0];
    // Opened on the first touch, not in beginGesture: a drag over points 4 to 6 opens three
    // gestures, and moving back over 5 opens no more.
    if (gestureDepth[curveB ? 1 : 0] > 0 && (inGesture & bit) == 0)
    {
        inGesture |= bit;
        parameter->beginChangeGesture();
    }

    // The parameter snaps the value to its step and tells its listeners only when that changes it; either way the
    // point takes what the parameter now holds.
    parameter->setValueNotifyingHost (value);
    pointsOf (curveB)[static_cast<size_t> (index)].store (rawValues[slot]->load());
}

void EvolutionCurves::syncFromParameters()
{
    for (const bool b : { false, true })
        for (int k = 0; k < numCurvePoints; ++k)
            if (const auto* raw = rawValues[slotOf (k, b)])
                pointsOf (b)[static_cast<size_t> (k)].store (raw->load());
}

void EvolutionCurves::parameterChanged (const juce::String& parameterID, float newValue) noexcept
{
    bool curveB = false;
    const int k = curvePointIndex (parameterID, curveB);
    // Parameters that are not curve points give a negative index and are ignored.
    if (k >= 0)
        pointsOf (curveB)[static_cast<size_t> (k)].store (newValue);
}

void EvolutionCurves::beginGesture (bool curveB)
{
    ++gestureDepth[curveB ? 1 : 0];
}

void EvolutionCurves::endGesture (bool curveB)
{
    auto& depth = gestureDepth[curveB ? 1 : 0];
    // A surplus end is ignored, and an inner end leaves the gestures open until the outermost one.
    if (depth == 0 || --depth > 0)
        return;

    auto& inGesture = pointsInGesture[curveB ? 1 : 0];
    // A set bit implies a non-null parameter, because setPoint returns before marking a missing
    // one.
    for (int k = 0; k < numCurvePoints; ++k)
        if ((inGesture & (std::uint32_t { 1 } << k)) != 0)
            parameters[slotOf (k, curveB)]->endChangeGesture();
    inGesture = 0;
}

} // namespace vorzel
