#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace vorzel
{

/** The named parameters (all except the 64 curve points), in the order the layout creates them. */
enum class Param : int
{
    evoTime,
    evoStepped,
    evoLFORate,
    evoLFODepth,
    posLFORate,
    posLFODepth,
    evoSteppedB,
    detune,
    pitchLFO,
    pitchLFORate,
    pitchEnvAmt,
    pitchEnvAtt,
    pitchEnvDec,
    attack,
    decay,
    sustain,
    release,
    attack2,
    decay2,
    sustain2,
    release2,
    bitCrush,
    grit,
    scanStyle,
    jumpProb,
    filterFreq,
    filterQ,
    filterAtt,
    filterDec,
    filterSus,
    filterRel,
    filterEnvAmt,
    filterLFODep,
    spread,
    stereoWidth,
    uniDetune,
    stereoPhase,
    oscMix,
    octaveA,
    octaveB,
    glide,
    mono,
    noiseLevel,
    chorusRate,
    chorusDepth,
    ringMod,
    reverbSize,
    reverbDamp,
    reverbWet,
    gain,
    frameInterp,
    filterPerVoice,
    velToFrame,
    evoPhaseCarry,
    count
};

constexpr int numNamedParams = static_cast<int> (Param::count);
constexpr int numCurvePoints = 32;
constexpr int numParameters = numNamedParams + 2 * numCurvePoints;

/** One row of the named-parameter table. A negative interval marks the choice parameter. */
struct ParamSpec
{
    Param param;
    const char* id;
    const char* name;
    float min, max, interval, skew, defaultValue;
};

/** The named parameters in table order (curve points excluded). */
const std::array<ParamSpec, numNamedParams>& namedParamSpecs();

/** The parameter ID of a named parameter. */
const char* paramId (Param p);

/** "evoPoint_07" for curve A (curveB false), "evoPointB_07" for curve B. */
juce::String curvePointId (int index, bool curveB);

/** The point index of a curve-point parameter ID (and which curve), or -1 for any other ID. Builds no string. */
int curvePointIndex (const juce::String& parameterID, bool& curveB) noexcept;

/** The choices of scanStyle, by index. */
const juce::StringArray& scanStyleChoices();

/** Builds the 118 parameters in their fixed order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace vorzel
