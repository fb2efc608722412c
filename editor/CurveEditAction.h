#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace vorzel
{

class TesselAudioProcessor;

/** The 32 values of one evolution curve. */
using CurvePoints = std::array<float, 32>;

/** The curve's values as the processor holds them now. */
CurvePoints readCurve (const TesselAudioProcessor& processor, bool curveB);

/** Writes the points that differ through the processor, which also sets their parameters and tells the host. */
void writeCurve (TesselAudioProcessor& processor, bool curveB, const CurvePoints& points);

/** One undoable change of a curve: a whole drag, FLAT, RAMP or a key press on a point. */
class CurveEditAction : public juce::UndoableAction
{
public:
    CurveEditAction (TesselAudioProcessor& processor, bool curveB, const CurvePoints& before, const CurvePoints& after);

    bool perform() override;
    bool undo() override;

private:
    TesselAudioProcessor& processor;
    const bool curveB;
    const CurvePoints before;
    const CurvePoints after;
};

} // namespace vorzel
