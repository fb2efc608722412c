#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vorzel
{

/** Turns every gesture the editor makes on a parameter (a knob drag, a wheel notch, a toggle click, STEP) into one
    undoable step: it notes the value when the gesture begins and records the change when the last one ends.
    Changes without a gesture (host automation, a preset load) are not recorded here, nor the curve points: their
    editor records a whole drag or shape as one step of its own. */
class ParameterUndoRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    ParameterUndoRecorder (juce::AudioProcessor& processor, juce::UndoManager& undoManager);
    ~ParameterUndoRecorder() override;

    /** Sets a parameter as one gesture of its own, without recording it (undo and redo use this). */
    void apply (int parameterIndex, float normalisedValue);

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    struct Gesture
    {
        int depth = 0;
        float startValue = 0.0f;
    };

    const juce::Array<juce::AudioProcessorParameter*>& parameters;
    juce::UndoManager& undoManager;
    std::vector<Gesture> gestures;
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterUndoRecorder)
};

} // namespace vorzel
