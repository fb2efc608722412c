#include "engine/TesselAudioProcessor.h"

// The one place that knows both the engine and the editor.
juce::AudioProcessorEditor* TesselAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
