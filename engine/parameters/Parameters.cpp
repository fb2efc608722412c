/*
 * Turns a constant table of parameter rows, plus two generated families of curve points, into the
 * layout an AudioProcessorValueTreeState is built from. Each table row becomes a choice or a float
 * parameter, while the curve points come from a loop because they differ just in index and curve.
 * The same table answers ID lookups by enum value, so the row order has to match Param.
 * Curve-point IDs are written by one function and parsed back by another, and the two must agree
 * on prefix and digit count.
 */
#include "engine/parameters/Parameters.h"

namespace vorzel
{

namespace
{
// Marks a row as a choice in its interval column. It must not reach a NormalisableRange, which
// expects an interval of zero or more.
constexpr float choice = -1.0f;

// Rows before the curve points come first, then the rows after them; the points sit in between.
const std::array<ParamSpec, numNamedParams> specs { {
    { Param::evoTime, "evoTime", "Evo Cycle Time (s)", 0.1f, 100.0f, 0.001f, 0.25f, 4.0f },
    { Param::evoStepped, "evoStepped", "Evo Stepped (Osc A)", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { Param::evoLFORate, "evoLFORate", "Evo LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 0.3f },
    { Param::evoLFODepth, "evoLFODepth", "Evo LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::posLFORate, "posLFORate", "Pos LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 0.5f },
    { Param::posLFODepth, "posLFODepth", "Pos LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::evoSteppedB, "evoSteppedB", "Evo Stepped (Osc B)", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { Param::detune, "detune", "Detune (cents)", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f },
    { Param::pitchLFO, "pitchLFO", "Pitch LFO Depth (st)", 0.0f, 12.0f, 0.01f, 1.0f, 0.0f },
    { Param::pitchLFORate, "pitchLFORate", "Pitch LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 1.0f },
    { Param::pitchEnvAmt, "pitchEnvAmt", "Pitch Env Amount (st)", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f },
    { Param::pitchEnvAtt, "pitchEnvAtt", "Pitch Env Attack", 0.001f, 4.0f, 0.001f, 0.35f, 0.05f },
    { Param::pitchEnvDec, "pitchEnvDec", "Pitch Env Decay", 0.001f, 4.0f, 0.001f, 0.35f, 0.3f },
    { Param::attack, "attack", "Osc 1 Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f },
    { Param::decay, "decay", "Osc 1 Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.3f },
    { Param::sustain, "sustain", "Osc 1 Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f },
    { Param::release, "release", "Osc 1 Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f },
    { Param::attack2, "attack2", "Osc 2 Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f },
    { Param::decay2, "decay2", "Osc 2 Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.3f },
    { Param::sustain2, "sustain2", "Osc 2 Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f },
    { Param::release2, "release2", "Osc 2 Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f },
    { Param::bitCrush, "bitCrush", "Bit Depth", 4.0f, 16.0f, 0.01f, 1.0f, 16.0f },
    { Param::grit, "grit", "Grit", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::scanStyle, "scanStyle", "Scan Style", 0.0f, 4.0f, choice, 1.0f, 0.0f },
    { Param::jumpProb, "jumpProb", "Jump Probability", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::filterFreq, "filterFreq", "Filter Frequency", 20.0f, 20000.0f, 0.1f, 0.3f, 20000.0f },
    { Param::filterQ, "filterQ", "Filter Resonance", 0.1f, 12.0f, 0.01f, 0.5f, 0.707f },
    { Param::filterAtt, "filterAtt", "Filter Env Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f },
    { Param::filterDec, "filterDec", "Filter Env Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f },
    { Param::filterSus, "filterSus", "Filter Env Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::filterRel, "filterRel", "Filter Env Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f },
    { Param::filterEnvAmt, "filterEnvAmt", "Filter Env Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::filterLFODep, "filterLFODep", "Filter LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::spread, "spread", "Osc Spread (cents)", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f },
    { Param::stereoWidth, "stereoWidth", "Stereo Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f },
    { Param::uniDetune, "uniDetune", "Unison Detune", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f },
    { Param::stereoPhase, "stereoPhase", "Osc B Phase Offset", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::oscMix, "oscMix", "Osc A/B Mix", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f },
    { Param::octaveA, "octaveA", "Oct Osc 1", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f },
    { Param::octaveB, "octaveB", "Oct Osc 2", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f },
    { Param::glide, "glide", "Glide", 0.0f, 4.0f, 0.001f, 0.4f, 0.0f },
    { Param::mono, "mono", "Mono", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { Param::noiseLevel, "noiseLevel", "Noise", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::chorusRate, "chorusRate", "Chorus Rate", 0.01f, 8.0f, 0.01f, 0.5f, 0.5f },
    { Param::chorusDepth, "chorusDepth", "Chorus Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::ringMod, "ringMod", "Ring Mod", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::reverbSize, "reverbSize", "Reverb Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f },
    { Param::reverbDamp, "reverbDamp", "Reverb Damp", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f },
    { Param::reverbWet, "reverbWet", "Reverb Wet", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { Param::gain, "gain", "Output Gain", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f },
    { Param::frameInterp, "frameInterp", "Frame Interpolation", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    { Param::filterPerVoice, "filterPerVoice", "Per-Voice Filter", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { Param::velToFrame, "velToFrame", "Velocity \xe2\x86\x92 Frame Pos", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { Param::evoPhaseCarry, "evoPhaseCarry", "Evo Phase Carry", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
} };

// Index of the first row that comes after the two curve-point families.
constexpr int firstRowAfterPoints = static_cast<int> (Param::evoSteppedB);

// Builds one parameter from its row. The skew bends the travel of a float: filterFreq with skew
// 0.3 sits near 2002 Hz at the halfway position (20 + 19980 * 0.5^(1/0.3)), while skew 1 is
// linear.
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParamSpec& s)
{
    // A choice takes its range from the list of choices, not from min and max, and its default is
    // an index into that list. Every row with a negative interval gets the scan style list, so a
    // second choice parameter needs its own branch here.
    if (s.interval < 0.0f)
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { s.id, 0 }, juce::String::fromUTF8 (s.name),
                                                             scanStyleChoices(), static_cast<int> (s.defaultValue));

    // Names go through fromUTF8 because velToFrame's name holds bytes beyond ASCII, which String's
    // plain char constructor does not accept.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { s.id, 0 }, juce::String::fromUTF8 (s.name),
                                                        juce::NormalisableRange<float> (s.min, s.max, s.interval, s.skew),
                                                        s.defaultValue);
}

// Adds one whole curve in index order, so a point's place in the layout follows from its index.
void addCurvePoints (juce::AudioProcessorValueTreeState::ParameterLayout& layout, bool curveB)
{
    for (int k = 0; k < numCurvePoints; ++k)
    {
        // The ID also serves as the displayed name.
        const auto id = curvePointId (k, curveB);
        // The defaults form a straight ramp: point 0 is 0, point 7 about 0.226 and point 31
        // exactly 1. The divisor is numCurvePoints - 1 and has to change with it.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, id,
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f),
                                                                 static_cast<float> (k) / 31.0f));
    }
}
} // namespace

// The reference is to a constant table that lives as long as the program, so callers may keep it.
const std::array<ParamSpec, numNamedParams>& namedParamSpecs()
{
    return specs;
}

// Uses the enum value directly as the row index, without a bounds check: Param::count is one past
// the last row and must not be passed. A row out of step with the enum would return another
// parameter's ID.
const char* paramId (Param p)
{
    return specs[static_cast<size_t> (p)].id;
}

// The zero padding gives indexes 0 to 99 exactly two digits, which curvePointIndex relies on:
// index 7 of curve A gives "evoPoint_07". The index is not checked against numCurvePoints.
juce::String curvePointId (int index, bool curveB)
{
    return juce::String (curveB ? "evoPointB_" : "evoPoint_") + juce::String::formatted ("%02d", index);
}

// Writes curveB before the ID is known to be valid, so it means something just when the result is
// not -1: "evoPointB_99" sets it to true and still returns -1.
int curvePointIndex (const juce::String& parameterID, bool& curveB) noexcept
{
    // "evoPoint_07" or "evoPointB_07": read the two digits in place, so a host's automation on the audio
    // thread never builds a string.
    curveB = parameterID.startsWith ("evoPointB_");
    // The digits start right after the prefix, which is 10 characters for curve B and 9 for curve
    // A. The exact length test rejects "evoPoint_7" and "evoPoint_007", and guarantees that both
    // digit positions below exist.
    const int digitsAt = curveB ? 10 : 9;
    if (! (curveB || parameterID.startsWith ("evoPoint_")) || parameterID.length() != digitsAt + 2)
        return -1;

    const auto tens = parameterID[digitsAt];
    const auto units = parameterID[digitsAt + 1];
    // Signs, spaces and letters are turned away here, so the arithmetic below yields 0 to 99.
    if (tens < '0' || tens > '9' || units < '0' || units > '9')
        return -1;
    const int k = static_cast<int> (tens - '0') * 10 + static_cast<int> (units - '0');
    // Two digits can still name a point that does not exist: "31" gives 31, but "32" gives -1.
    return k < numCurvePoints ? k : -1;
}

// The position in the list is the parameter's value, so reordering or inserting entries changes
// what an existing value selects. The five entries correspond to the 0 to 4 range in the scanStyle
// row.
const juce::StringArray& scanStyleChoices()
{
    // Built once, on the first call; later calls share the same list.
    static const juce::StringArray choices { "Forward", "Fwd Stay", "Back & Forth", "Bwd Stay", "Backward" };
    return choices;
}

// The order of the add calls decides each parameter's position, so moving a step shifts the ones
// after it.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Rows 0 to 5 take positions 0 to 5.
    for (int i = 0; i < firstRowAfterPoints; ++i)
        layout.add (makeParameter (specs[static_cast<size_t> (i)]));

    // Curve A takes positions 6 to 37 and curve B 38 to 69.
    addCurvePoints (layout, false);
    addCurvePoints (layout, true);

    // The remaining rows, 6 to 53, land at positions 70 to 117, which is 64 past their row index.
    for (int i = firstRowAfterPoints; i < numNamedParams; ++i)
        layout.add (makeParameter (specs[static_cast<size_t> (i)]));

    return layout;
}

} // namespace vorzel
