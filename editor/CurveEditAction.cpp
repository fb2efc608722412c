/*
 * Copies an evolution curve out of the processor and writes it back inside one gesture; the
 * undoable action keeps the points from before and after a change and passes one set or the other
 * to the same writer.
 */
#include "editor/CurveEditAction.h"

#include "engine/TesselAudioProcessor.h"

namespace vorzel
{

CurvePoints readCurve (const TesselAudioProcessor& processor, bool curveB)
{
    const auto& source = curveB ? processor.curvePoints (true) : processor.curvePoints (false);
    CurvePoints points {};
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = source[i].load();
    return points;
}

void writeCurve (TesselAudioProcessor& processor, bool curveB, const CurvePoints& points)
{
    // Compared exactly, so if only point 5 differs, the gesture holds a single setEvolutionPoint
    // call, for index 5.
    const auto current = readCurve (processor, curveB);
    processor.beginEvolutionGesture (curveB);
    for (size_t i = 0; i < points.size(); ++i)
        if (current[i] != points[i])
            processor.setEvolutionPoint (static_cast<int> (i), points[i], curveB);
    processor.endEvolutionGesture (curveB);
}

CurveEditAction::CurveEditAction (TesselAudioProcessor& processorToUse, bool curveBToUse, const CurvePoints& pointsBefore,
                                  const CurvePoints& pointsAfter) :
    processor (processorToUse), curveB (curveBToUse), before (pointsBefore), after (pointsAfter)
{
}

bool CurveEditAction::perform()
{
    // A drag has already drawn its points by the time it is recorded, so this writes nothing then.
    writeCurve (processor, curveB, after);
    // The undo manager takes false as a failure and clears its history.
    return true;
}

bool CurveEditAction::undo()
{
    writeCurve (processor, curveB, before);
    return true;
}

} // namespace vorzel
