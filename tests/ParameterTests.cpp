/*
 * Pins down the parameter set the processor exposes to a host: order, ids, names, ranges, defaults
 * and how incoming values are adjusted. Each test builds its own processor and looks at it from
 * two sides, the parameter objects (by list position or by id) and the raw plain values in the
 * parameter state. The layout test walks a table of sample rows, while the id test covers the
 * whole list and ties the spec table to its enum.
 */
#include "engine/TesselAudioProcessor.h"

#include <gtest/gtest.h>

using namespace vorzel;

namespace
{
struct ParamRow
{
    const char* id;
    int index;
    const char* name;
    // `def` is the default before snapping to the step, so the layout test runs it through the
    // parameter's own range before comparing.
    float min, max, interval, skew, def;
};

// Spot checks across the table: first and last rows, both point families, every kind of range.
const ParamRow expectedRows[] = {
    { "evoTime", 0, "Evo Cycle Time (s)", 0.1f, 100.0f, 0.001f, 0.25f, 4.0f },
    { "posLFODepth", 5, "Pos LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { "evoPoint_00", 6, "evoPoint_00", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { "evoPoint_15", 21, "evoPoint_15", 0.0f, 1.0f, 0.001f, 1.0f, 15.0f / 31.0f },
    { "evoPointB_00", 38, "evoPointB_00", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { "evoPointB_31", 69, "evoPointB_31", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f },
    { "evoSteppedB", 70, "Evo Stepped (Osc B)", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "detune", 71, "Detune (cents)", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f },
    { "pitchEnvAtt", 75, "Pitch Env Attack", 0.001f, 4.0f, 0.001f, 0.35f, 0.05f },
    { "bitCrush", 85, "Bit Depth", 4.0f, 16.0f, 0.01f, 1.0f, 16.0f },
    { "filterFreq", 89, "Filter Frequency", 20.0f, 20000.0f, 0.1f, 0.3f, 20000.0f },
    { "filterQ", 90, "Filter Resonance", 0.1f, 12.0f, 0.01f, 0.5f, 0.707f },
    { "filterEnvAmt", 95, "Filter Env Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { "octaveA", 102, "Oct Osc 1", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f },
    { "glide", 104, "Glide", 0.0f, 4.0f, 0.001f, 0.4f, 0.0f },
    { "chorusRate", 107, "Chorus Rate", 0.01f, 8.0f, 0.01f, 0.5f, 0.5f },
    { "gain", 113, "Output Gain", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f },
    { "frameInterp", 114, "Frame Interpolation", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    { "velToFrame", 116, "Velocity \xe2\x86\x92 Frame Pos", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "evoPhaseCarry", 117, "Evo Phase Carry", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
};
} // namespace

TEST (Parameters, LayoutHas118InFixedOrder)
{
    TesselAudioProcessor processor;
    const auto& all = processor.getParameters();
    ASSERT_EQ (all.size(), numParameters);
    ASSERT_EQ (numParameters, 118);

    for (const auto& row : expectedRows)
    {
        SCOPED_TRACE (row.id);
        // The cast gives null for any parameter that isn't a float one, so a choice parameter such
        // as scanStyle can't have a row in the table.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (all[row.index]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        // The name must be read as UTF-8, because the velToFrame row spells its arrow as raw
        // bytes.
        EXPECT_EQ (p->getName (100), juce::String::fromUTF8 (row.name));
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_EQ (p->getLabel(), "");
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.min);
        EXPECT_FLOAT_EQ (range.end, row.max);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_FLOAT_EQ (range.skew, row.skew);
        EXPECT_FALSE (range.symmetricSkew);
        // The framework snaps a default to the parameter's step (0.707 -> 0.71, 15/31 -> 0.484).
        const float expectedDefault = range.snapToLegalValue (row.def);
        // The tolerance grows with the default: 0.02 for 20000, but never less than 1e-6 for
        // defaults below 1.
        EXPECT_NEAR (processor.parameterState().getRawParameterValue (row.id)->load(), expectedDefault,
                     1.0e-6f * std::max (1.0f, std::abs (row.def)));
    }
}

TEST (Parameters, EveryIdOnceAndEnumMatchesTable)
{
    const auto& specs = namedParamSpecs();
    // A spec's position must equal its enum value; a row inserted in only one of the two shifts
    // all the later ones and fails here.
    for (int i = 0; i < numNamedParams; ++i)
        EXPECT_EQ (static_cast<int> (specs[static_cast<size_t> (i)].param), i) << specs[static_cast<size_t> (i)].id;

    TesselAudioProcessor processor;
    juce::StringArray ids;
    // Repeated ids are dropped, so the count reaches 118 only if no two parameters share one.
    for (auto* p : processor.getParameters())
        ids.addIfNotAlreadyThere (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());
    EXPECT_EQ (ids.size(), 118);
    for (const auto& row : specs)
        EXPECT_TRUE (ids.contains (row.id)) << row.id;
}

TEST (Parameters, ScanStyleIsAChoiceOfFive)
{
    TesselAudioProcessor processor;
    auto* p = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterState().getParameter ("scanStyle"));
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->choices, juce::StringArray ({ "Forward", "Fwd Stay", "Back & Forth", "Bwd Stay", "Backward" }));
    EXPECT_EQ (p->getIndex(), 0);
    EXPECT_EQ (p->getName (100), "Scan Style");
    // Five choices sit at 0, 0.25, 0.5, 0.75 and 1, so index 2 becomes 0.5 and must read back as
    // the third name.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (p)->getText (p->convertTo0to1 (2.0f), 100), "Back & Forth");
    EXPECT_EQ (processor.getParamValue (Param::scanStyle), 0.0f);
}

TEST (Parameters, HostValuesSnapAndClampToRange)
{
    struct Case
    {
        const char* id;
        float plainIn;
        float expected;
    };
    const Case cases[] = {
        { "bitCrush", 7.004f, 7.0f },  // nearer step below
        { "bitCrush", 7.006f, 7.01f }, // nearer step above
        { "octaveA", 0.6f, 1.0f },     { "filterQ", 0.0f, 0.1f }, { "evoTime", 0.01f, 0.1f },
        { "bitCrush", 1.0f, 4.0f },    { "gain", 2.0f, 1.0f },
    };

    TesselAudioProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + juce::String (c.plainIn));
        auto* p = processor.parameterState().getParameter (c.id);
        ASSERT_NE (p, nullptr);
        // The value makes the trip a host would give it, plain to 0..1 and back through the skewed
        // range, which is why the result is compared with a small tolerance.
        p->setValueNotifyingHost (p->convertTo0to1 (c.plainIn));
        EXPECT_NEAR (processor.parameterState().getRawParameterValue (c.id)->load(), c.expected, 1.0e-5f);
    }
}
