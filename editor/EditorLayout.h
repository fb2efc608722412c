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
    int row;          // 1 to 4
    int column;       // 0 to 11
    const char* name; // spoken and shown in the value readout, e.g. "Osc 1 Attack"
    const char* unit; // after the value in the readout; empty for plain amounts, switches and choices
};

/** The 48 knobs, in member order, with the names and units their value readouts use. */
constexpr std::array<KnobSpec, 48> knobs { {
    { "gain", "Gain", 1, 0, "Gain", "" },
    { "evoTime", "Evo Time", 1, 1, "Evo Cycle Time", "s" },
    { "evoLFORate", "Evo LFO Hz", 1, 2, "Evo LFO Rate", "Hz" },
    { "evoLFODepth", "Evo LFO Dpt", 1, 3, "Evo LFO Depth", "" },
    { "posLFORate", "Pos LFO Hz", 1, 4, "Pos LFO Rate", "Hz" },
    { "posLFODepth", "Pos LFO Dpt", 1, 5, "Pos LFO Depth", "" },
    { "detune", "Detune ct", 1, 6, "Detune", "ct" },
    { "pitchLFO", "Pitch LFO", 1, 7, "Pitch LFO Depth", "st" },
    { "pitchLFORate", "Pitch LFO Hz", 1, 8, "Pitch LFO Rate", "Hz" },
    { "pitchEnvAmt", "P. Env Amt", 1, 9, "Pitch Env Amount", "st" },
    { "pitchEnvAtt", "P. Env Att", 1, 10, "Pitch Env Attack", "s" },
    { "pitchEnvDec", "P. Env Dec", 1, 11, "Pitch Env Decay", "s" },
    { "attack", "Osc 1 Att", 2, 0, "Osc 1 Attack", "s" },
    { "decay", "Osc 1 Dec", 2, 1, "Osc 1 Decay", "s" },
    { "sustain", "Osc 1 Sus", 2, 2, "Osc 1 Sustain", "" },
    { "release", "Osc 1 Rel", 2, 3, "Osc 1 Release", "s" },
    { "bitCrush", "Bit Depth", 2, 4, "Bit Depth", "bit" },
    { "grit", "Grit", 2, 5, "Grit", "" },
    { "scanStyle", "Scan Dir", 2, 6, "Scan", "" },
    { "jumpProb", "Rnd Jump", 2, 7, "Random Jump", "" },
    { "filterFreq", "Cutoff", 2, 8, "Cutoff", "Hz" },
    { "filterQ", "Resonance", 2, 9, "Resonance", "" },
    { "filterAtt", "F. Att", 3, 8, "Filter Env Attack", "s" },
    { "filterDec", "F. Dec", 3, 9, "Filter Env Decay", "s" },
    { "filterSus", "F. Sus", 3, 10, "Filter Env Sustain", "" },
    { "filterRel", "F. Rel", 3, 11, "Filter Env Release", "s" },
    { "filterEnvAmt", "F. Env Amt", 2, 10, "Filter Env Amount", "" },
    { "filterLFODep", "F. LFO", 2, 11, "Filter LFO Depth", "" },
    { "attack2", "Osc 2 Att", 3, 0, "Osc 2 Attack", "s" },
    { "decay2", "Osc 2 Dec", 3, 1, "Osc 2 Decay", "s" },
    { "sustain2", "Osc 2 Sus", 3, 2, "Osc 2 Sustain", "" },
    { "release2", "Osc 2 Rel", 3, 3, "Osc 2 Release", "s" },
    { "octaveA", "Oct Osc 1", 3, 4, "Octave Osc 1", "oct" },
    { "octaveB", "Oct Osc 2", 3, 5, "Octave Osc 2", "oct" },
    { "glide", "Glide", 3, 6, "Glide", "s" },
    { "mono", "Mono", 3, 7, "Mono", "" },
    { "spread", "Spread ct", 4, 0, "Osc Spread", "ct" },
    { "stereoWidth", "Width", 4, 1, "Stereo Width", "" },
    { "uniDetune", "Uni Detune", 4, 2, "Unison Detune", "ct" },
    { "stereoPhase", "B Phase", 4, 3, "Osc B Phase Offset", "" },
    { "oscMix", "A/B Mix", 4, 4, "Osc A/B Mix", "" },
    { "chorusRate", "Chr Rate", 4, 5, "Chorus Rate", "Hz" },
    { "chorusDepth", "Chr Depth", 4, 6, "Chorus Depth", "" },
    { "ringMod", "Ring Mod", 4, 7, "Ring Mod", "" },
    { "reverbSize", "Rvb Size", 4, 8, "Reverb Size", "" },
    { "reverbDamp", "Rvb Damp", 4, 9, "Reverb Damp", "" },
    { "reverbWet", "Rvb Wet", 4, 10, "Reverb Wet", "" },
    { "noiseLevel", "Noise", 4, 11, "Noise", "" },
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

struct StripSpec
{
    const char* loadText;
    const char* displayTitle;
    juce::uint32 fileNameColour;
    juce::Rectangle<int> loadButton;
    juce::Rectangle<int> cycleLabel;
    juce::Rectangle<int> cycleField;
    juce::Rectangle<int> fileNameLabel;
    juce::Rectangle<int> display;
    const char* accessibleName; // names the oscillator in the strip's accessible titles
};

/** The two oscillator strips along the bottom, A then B; B mirrors A (file name first, LOAD B last). */
inline const std::array<StripSpec, 2> strips { {
    { "LOAD A",
      "OSC A",
      0x88FF6EC7,
      { 12, 550, 84, 28 },
      { 104, 554, 40, 20 },
      { 148, 550, 56, 28 },
      { 212, 554, 372, 20 },
      { 12, 586, 572, 82 },
      "oscillator A" },
    { "LOAD B",
      "OSC B",
      0x886EC6FF,
      { 1084, 550, 84, 28 },
      { 980, 554, 40, 20 },
      { 1024, 550, 56, 28 },
      { 596, 554, 380, 20 },
      { 596, 586, 572, 82 },
      "oscillator B" },
} };

/** Where a strip sits on the surface: the smallest rectangle around its controls and its display. */
inline juce::Rectangle<int> stripBounds (const StripSpec& strip)
{
    return strip.loadButton.getUnion (strip.cycleLabel)
        .getUnion (strip.cycleField)
        .getUnion (strip.fileNameLabel)
        .getUnion (strip.display);
}

} // namespace vorzel::layout
