/*
 * Keeps two atomic arrays of curve points in step with their parameters and reads them by scan
 * position. Setting a point stores it at once, then tells the parameter, whose callback writes
 * back what it took. A full sync copies every point from the parameters instead.
 */
#include "engine/TesselAudioProcessor.h"
#include "engine/dsp/Curve.h"

#include <algorithm>

using namespace vorzel;

float TesselAudioProcessor::curveValue (float x, bool curveB) const noexcept
{
    const bool stepped = param (curveB ? Param::evoSteppedB : Param::evoStepped) > 0.5f;
    return curveValueOf (curveB ? evoPointsB : evoPointsA, x, stepped);
}

void TesselAudioProcessor::setEvolutionPoint (int index, float value, bool curveB)
{
    // An index outside the curve edits the nearest end point: -1 changes point 0.
    index = std::clamp (index, 0, numCurvePoints - 1);
    value = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f); // NaN counts as 0

    (curveB ? evoPointsB : evoPointsA)[static_cast<size_t> (index)].store (value);

    // The parameter snaps to its step and, when that changes it, parameterChanged stores the snapped value.
    if (auto* parameter = apvts.getParameter (curvePointId (index, curveB)))
        parameter->setValueNotifyingHost (value);
}

void TesselAudioProcessor::syncEvolutionPoints()
{
    for (int k = 0; k < numCurvePoints; ++k)
    {
        if (auto* a = apvts.getRawParameterValue (curvePointId (k, false)))
            evoPointsA[static_cast<size_t> (k)].store (a->load());
        if (auto* b = apvts.getRawParameterValue (curvePointId (k, true)))
            evoPointsB[static_cast<size_t> (k)].store (b->load());
    }
}

void TesselAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    bool curveB = false;
    // A negative index means the parameter is no curve point and is ignored; otherwise curveB
    // tells which array receives the value.
    const int k = curvePointIndex (parameterID, curveB);
    if (k >= 0)
        (curveB ? evoPointsB : evoPointsA)[static_cast<size_t> (k)].store (newValue);
}
