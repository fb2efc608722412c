#include "editor/EditorZoom.h"
#include "editor/TesselAudioProcessorEditor.h"
#include "engine/TesselAudioProcessor.h"

using namespace vorzel;

// The plug-in wrappers and the standalone application create the processor through this: the one place that knows
// both the engine and the editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TesselAudioProcessor ([] (TesselAudioProcessor& processor) -> juce::AudioProcessorEditor*
                                     { return new TesselAudioProcessorEditor (processor, zoom::ZoomPreference::userFile()); });
}
