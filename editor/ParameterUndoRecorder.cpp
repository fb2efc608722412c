#include "editor/ParameterUndoRecorder.h"

#include "engine/parameters/Parameters.h"

namespace vorzel
{

namespace
{
/** One recorded gesture: the parameter's normalised value before and after it. */
class ParameterChangeAction : public juce::UndoableAction
{
public:
    ParameterChangeAction (ParameterUndoRecorder& recorderToUse, int index, float before, float after) :
        recorder (recorderToUse), parameterIndex (index), valueBefore (before), valueAfter (after)
    {
    }

    bool perform() override
    {
        recorder.apply (parameterIndex, valueAfter);
        return true;
    }

    bool undo() override
    {
        recorder.apply (parameterIndex, valueBefore);
        return true;
    }

private:
    ParameterUndoRecorder& recorder;
    const int parameterIndex;
    const float valueBefore;
    const float valueAfter;
};
bool isCurvePoint (const juce::AudioProcessorParameter& parameter)
{
    const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter);
    bool curveB = false;
    return withId != nullptr && curvePointIndex (withId->paramID, curveB) >= 0;
}
} // namespace

ParameterUndoRecorder::ParameterUndoRecorder (juce::AudioProcessor& processor, juce::UndoManager& undoManagerToUse) :
    parameters (processor.getParameters()), undoManager (undoManagerToUse), gestures (static_cast<size_t> (parameters.size()))
{
    for (auto* parameter : parameters)
        if (! isCurvePoint (*parameter))
            parameter->addListener (this);
}

ParameterUndoRecorder::~ParameterUndoRecorder()
{
    for (auto* parameter : parameters)
        if (! isCurvePoint (*parameter))
            parameter->removeListener (this);
}

void ParameterUndoRecorder::apply (int parameterIndex, float normalisedValue)
{
    auto* parameter = parameters[parameterIndex];
    if (parameter == nullptr || parameter->getValue() == normalisedValue)
        return; // already there: a step is recorded after its gesture has set the value

    const juce::ScopedValueSetter<bool> notRecorded (applying, true);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalisedValue);
    parameter->endChangeGesture();
}

void ParameterUndoRecorder::parameterValueChanged (int, float)
{
    // Values may change on any thread (a host automating); only gestures made in the editor are recorded.
}

void ParameterUndoRecorder::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (applying || ! juce::isPositiveAndBelow (parameterIndex, static_cast<int> (gestures.size()))
        || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    auto& gesture = gestures[static_cast<size_t> (parameterIndex)];
    auto* parameter = parameters[parameterIndex];

    if (gestureIsStarting)
    {
        // A double-click resets inside the press's own gesture: only the outermost one counts.
        if (gesture.depth++ == 0)
            gesture.startValue = parameter->getValue();
        return;
    }

    if (gesture.depth == 0 || --gesture.depth > 0)
        return;

    const float endValue = parameter->getValue();
    if (endValue == gesture.startValue)
        return; // a click that moved nothing is no step

    undoManager.beginNewTransaction (parameter->getName (64));
    undoManager.perform (new ParameterChangeAction (*this, parameterIndex, gesture.startValue, endValue));
}

} // namespace vorzel
