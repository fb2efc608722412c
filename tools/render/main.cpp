// vorzel-render: renders a MIDI file through a preset into a WAV file, without a DAW or a display.
#include "tools/render/RenderCommand.h"

#include <juce_events/juce_events.h>

#include <cstdio>

int main (int argc, char** argv)
{
    using namespace vorzel::render;

    const auto parsed = parseRenderCommandLine (argc, argv);
    switch (parsed.action)
    {
        case ParsedCommandLine::Action::showHelp:
            std::fputs (renderUsage().toRawUTF8(), stdout);
            return exitSuccess;
        case ParsedCommandLine::Action::showVersion:
            std::fputs (renderVersionLine().toRawUTF8(), stdout);
            return exitSuccess;
        case ParsedCommandLine::Action::reject:
            reportError (parsed.error);
            return exitBadInput;
        case ParsedCommandLine::Action::render:
            break;
    }

    // The parameter tree runs a timer, which needs the framework's message machinery (no display is opened).
    const juce::ScopedJuceInitialiser_GUI framework;
    return runRender (parsed.options);
}
