#include "engine/TesselAudioProcessor.h"

// The plug-in wrappers and the standalone application create the processor through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TesselAudioProcessor();
}
