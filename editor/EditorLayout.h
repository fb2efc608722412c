#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The editor's fixed layout: which knob sits where and which framed section holds it. */
namespace vorzel::layout
{

constexpr int editorWidth = 1190;
constexpr int editorHeight = 680;

constexpr int knobWidth = 70;
constexpr int knobHeight = 80;
constexpr int knobLeft = 12;
constexpr std::array<int, 4> knobRowY { 70, 194, 318, 442 };

struct KnobSpec
{
    const char* parameterId;
    const char* caption;
    int row;    // 1 to 4
    int column; // 0 to 11
};

/** The 48 knobs, in member order. */
constexpr std::array<KnobSpec, 48> knobs { {
    { "gain", "Gain", 1, 0 },
    { "evoTime", "Evo Time", 1, 1 },
    { "evoLFORate", "Evo LFO Hz", 1, 2 },
    { "evoLFODepth", "Evo LFO Dpt", 1, 3 },
    { "posLFORate", "Pos LFO Hz", 1, 4 },
    { "posLFODepth", "Pos LFO Dpt", 1, 5 },
    { "detune", "Detune ct", 1, 6 },
    { "pitchLFO", "Pitch LFO", 1, 7 },
    { "pitchLFORate", "Pitch LFO Hz", 1, 8 },
    { "pitchEnvAmt", "P. Env Amt", 1, 9 },
    { "pitchEnvAtt", "P. Env Att", 1, 10 },
    { "pitchEnvDec", "P. Env Dec", 1, 11 },
    { "attack", "Osc 1 Att", 2, 0 },
    { "decay", "Osc 1 Dec", 2, 1 },
    { "sustain", "Osc 1 Sus", 2, 2 },
    { "release", "Osc 1 Rel", 2, 3 },
    { "bitCrush", "Bit Depth", 2, 4 },
    { "grit", "Grit", 2, 5 },
    { "scanStyle", "Scan Dir", 2, 6 },
    { "jumpProb", "Rnd Jump", 2, 7 },
    { "filterFreq", "Cutoff", 2, 8 },
    { "filterQ", "Resonance", 2, 9 },
    { "filterAtt", "F. Att", 3, 8 },
    { "filterDec", "F. Dec", 3, 9 },
    { "filterSus", "F. Sus", 3, 10 },
    { "filterRel", "F. Rel", 3, 11 },
    { "filterEnvAmt", "F. Env Amt", 2, 10 },
    { "filterLFODep", "F. LFO", 2, 11 },
    { "attack2", "Osc 2 Att", 3, 0 },
    { "decay2", "Osc 2 Dec", 3, 1 },
    { "sustain2", "Osc 2 Sus", 3, 2 },
    { "release2", "Osc 2 Rel", 3, 3 },
    { "octaveA", "Oct Osc 1", 3, 4 },
    { "octaveB", "Oct Osc 2", 3, 5 },
    { "glide", "Glide", 3, 6 },
    { "mono", "Mono", 3, 7 },
    { "spread", "Spread ct", 4, 0 },
    { "stereoWidth", "Width", 4, 1 },
    { "uniDetune", "Uni Detune", 4, 2 },
    { "stereoPhase", "B Phase", 4, 3 },
    { "oscMix", "A/B Mix", 4, 4 },
    { "chorusRate", "Chr Rate", 4, 5 },
    { "chorusDepth", "Chr Depth", 4, 6 },
    { "ringMod", "Ring Mod", 4, 7 },
    { "reverbSize", "Rvb Size", 4, 8 },
    { "reverbDamp", "Rvb Damp", 4, 9 },
    { "reverbWet", "Rvb Wet", 4, 10 },
    { "noiseLevel", "Noise", 4, 11 },
} };

inline juce::Rectangle<int> knobBounds (const KnobSpec& knob)
{
    return { knobLeft + knobWidth * knob.column, knobRowY[static_cast<size_t> (knob.row - 1)], knobWidth, knobHeight };
}

constexpr int panelHeight = 114;

struct SectionSpec
{
    const char* title;
    int x;
    int y;
    int width;
};

/** The 13 framed sections, in the order their panels are drawn and their titles declared. */
constexpr std::array<SectionSpec, 13> sections { {
    { "WAVETABLE", 12, 52, 70 },
    { "EVOLUTION", 82, 52, 350 },
    { "PITCH", 432, 52, 420 },
    { "OSC 1 ENVELOPE", 12, 176, 280 },
    { "CHARACTER", 292, 176, 140 },
    { "SCAN", 432, 176, 140 },
    { "FILTER", 572, 176, 280 },
    { "OSC 2 ENVELOPE", 12, 300, 280 },
    { "OCTAVE", 292, 300, 140 },
    { "GLIDE", 432, 300, 140 },
    { "FILTER ENVELOPE", 572, 300, 280 },
    { "STEREO", 12, 424, 350 },
    { "FX", 362, 424, 490 },
} };

inline juce::Rectangle<int> sectionTitleBounds (const SectionSpec& section)
{
    return { section.x + 5, section.y + 2, section.width - 5, 14 };
}

struct ToggleSpec
{
    const char* text;
    const char* parameterId;
    juce::Rectangle<int> bounds;
};

/** The four parameter toggles of the top bar, in member order. */
inline const std::array<ToggleSpec, 4> toggles { {
    { "INTERP", "frameInterp", { 200, 9, 72, 26 } },
    { "PV FILT", "filterPerVoice", { 278, 9, 72, 26 } },
    { "VEL>FRM", "velToFrame", { 356, 9, 72, 26 } },
    { "EVO CARRY", "evoPhaseCarry", { 434, 9, 84, 26 } },
} };

} // namespace vorzel::layout
