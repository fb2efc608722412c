/*
 * Checks that the processor's two arrays of curve points follow the parameters behind them. Tests
 * change points through the setter, a parameter, a direct listener call or a saved state, then
 * compare the arrays with the raw parameter values, mostly without tolerance. The parameter
 * decides: a value is snapped there first, and the array takes the snapped result, which
 * curveValue then plays. The flag false selects curve A and true curve B.
 */
#include "TestHelpers.h"

#include <gtest/gtest.h>

using namespace vorzel;
using namespace vorzel::test;

TEST (EvolutionCurves, FreshProcessorHoldsTheDefaultRamp)
{
    TesselAudioProcessor p;
    for (int k = 0; k < numCurvePoints; ++k)
    {
        // The arrays are filled from the point parameters (whose defaults k/31 the framework snaps to 0.001).
        EXPECT_NEAR (p.curvePoints (false)[static_cast<size_t> (k)].load(), k / 31.0f, 0.0005f);
        // Array and parameter must match exactly, although both may be off the ideal ramp: point 1
        // is 1 / 31 = 0.03226 and is held as 0.032.
        EXPECT_EQ (p.curvePoints (false)[static_cast<size_t> (k)].load(),
                   p.parameterState().getRawParameterValue (curvePointId (k, false))->load());
        EXPECT_EQ (p.curvePoints (true)[static_cast<size_t> (k)].load(),
                   p.parameterState().getRawParameterValue (curvePointId (k, true))->load());
    }
    EXPECT_EQ (p.curvePoints (true)[31].load(), 1.0f);
}

TEST (EvolutionCurves, SetEvolutionPointClampsAndSnapsThroughTheParameter)
{
    TesselAudioProcessor p;
    p.setEvolutionPoint (-3, 0.5f, false);
    EXPECT_EQ (p.curvePoints (false)[0].load(), 0.5f);
    EXPECT_EQ (p.parameterState().getRawParameterValue ("evoPoint_00")->load(), 0.5f);

    // Both arguments are out of range: index 40 falls back to the last point, 31, and 2.0 to the
    // top value, 1.0.
    p.setEvolutionPoint (40, 2.0f, true);
    EXPECT_EQ (p.curvePoints (true)[31].load(), 1.0f);

    p.setEvolutionPoint (5, 0.12345f, false);
    const float snapped = p.parameterState().getRawParameterValue ("evoPoint_05")->load();
    EXPECT_NEAR (snapped, 0.123f, 1.0e-6f);
    EXPECT_EQ (p.curvePoints (false)[5].load(), snapped) << "the listener stores the snapped value";
}

TEST (EvolutionCurves, APointPlaysWhatItsParameterHoldsSoEverySaveRestoresIt)
{
    // The second value snaps back to the parameter's present step, so the parameter does not change: the point
    // must not keep the unsnapped value, which no saved state could bring back.
    struct Case
    {
        float first, second;
    };
    // In the third case 0.12345 rounds to 0.123, which the parameter already holds, so the second
    // write must leave the array at 0.123 too.
    const Case cases[] = { { 0.5f, 0.5002f }, { 0.5f, 0.4996f }, { 0.123f, 0.12345f }, { 1.0f, 0.9997f }, { 0.0f, 0.0004f } };
    for (const auto& c : cases)
    {
        TesselAudioProcessor p;
        p.setEvolutionPoint (5, c.first, true);
        p.setEvolutionPoint (5, c.second, true);
        const float held = p.parameterState().getRawParameterValue ("evoPointB_05")->load();
        EXPECT_EQ (p.curvePoints (true)[5].load(), held) << c.first << " then " << c.second;

        juce::MemoryBlock state;
        p.getStateInformation (state);
        TesselAudioProcessor restored;
        restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (restored.curvePoints (true)[5].load(), p.curvePoints (true)[5].load()) << c.first << " then " << c.second;
        EXPECT_EQ (restored.curveValue (5.0f / 31.0f, true), p.curveValue (5.0f / 31.0f, true));
    }
}

TEST (EvolutionCurves, HostAutomationReachesTheArray)
{
    TesselAudioProcessor p;
    setParam (p, "evoPointB_07", 0.9f);
    EXPECT_NEAR (p.curvePoints (true)[7].load(), 0.9f, 1.0e-6f);
    // The position is a rounded fraction that may not land exactly on point 7, hence the wider
    // tolerance than for the array.
    EXPECT_NEAR (p.curveValue (7.0f / 31.0f, true), 0.9f, 1.0e-5f);
}

TEST (EvolutionCurves, ParameterChangedIgnoresForeignIds)
{
    TesselAudioProcessor p;
    const float before0 = p.curvePoints (false)[0].load();
    const float beforeB0 = p.curvePoints (true)[0].load();
    // 32 is one past the last index. Point 0 is compared afterwards because an id wrongly read as
    // index 0 would land there.
    p.parameterChanged ("evoPoint_32", 0.7f);
    p.parameterChanged ("evoPointB_99", 0.7f);
    p.parameterChanged ("gain", 0.7f);
    EXPECT_EQ (p.curvePoints (false)[0].load(), before0);
    EXPECT_EQ (p.curvePoints (true)[0].load(), beforeB0);
    for (int k = 1; k < numCurvePoints; ++k)
        EXPECT_NEAR (p.curvePoints (false)[static_cast<size_t> (k)].load(), k / 31.0f, 0.0005f);

    p.parameterChanged ("evoPointB_03", 0.25f);
    EXPECT_EQ (p.curvePoints (true)[3].load(), 0.25f);
    EXPECT_NEAR (p.curvePoints (false)[3].load(), 3.0f / 31.0f, 0.0005f);
}

TEST (EvolutionCurves, SyncCopiesEveryParameter)
{
    TesselAudioProcessor p;
    // Writing the arrays directly bypasses the parameters, so the two disagree until the sync
    // copies the parameter values back.
    for (auto& point : p.curvePoints (false))
        point.store (0.0f);
    for (auto& point : p.curvePoints (true))
        point.store (0.0f);
    p.syncEvolutionPoints();
    for (int k = 0; k < numCurvePoints; ++k)
    {
        EXPECT_EQ (p.curvePoints (false)[static_cast<size_t> (k)].load(),
                   p.parameterState().getRawParameterValue (curvePointId (k, false))->load());
        EXPECT_EQ (p.curvePoints (true)[static_cast<size_t> (k)].load(),
                   p.parameterState().getRawParameterValue (curvePointId (k, true))->load());
    }
}

TEST (EvolutionCurves, SteppedParameterSwitchesCurveValue)
{
    TesselAudioProcessor p;
    const float linear = p.curveValue (0.5f, false);
    setParam (p, "evoStepped", 1.0f);
    // 0.5 * 31 = 15.5, so the stepped curve holds point 15, about 0.484, while the linear one lies
    // halfway to point 16, about 0.5.
    EXPECT_EQ (p.curveValue (0.5f, false), p.curvePoints (false)[15].load());
    EXPECT_NE (p.curveValue (0.5f, false), linear);
    // The value measured on curve A serves for curve B because both still hold the same default
    // ramp.
    EXPECT_EQ (p.curveValue (0.5f, true), linear) << "curve B has its own stepped switch";
}
