// vorzel-factory: writes the factory library of wavetables and presets.
//
//   vorzel-factory --out <library folder> [--table-folder <folder>] [--presets-only]
//   vorzel-factory --beside-program
//
// The presets name their tables by absolute path, so they are written for one place: by default the library's own
// Wavetables folder; --table-folder names where the tables will be instead (an installed copy, for example).
// --presets-only leaves the tables out. --beside-program writes the whole library into the Factory folder beside this
// program, where the app looks for it (the Windows installer runs it so, after copying the programs; the folder comes
// from the system rather than from an argument, so no code page can garble it).
#include "tools/factory/FactoryLibraryWriter.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage (const char* problem)
{
    std::cerr << "vorzel-factory: " << problem << "\n"
              << "usage: vorzel-factory --out <library folder> [--table-folder <folder>] [--presets-only]\n"
              << "       vorzel-factory --beside-program\n";
    return 1;
}

bool isAbsolute (const juce::String& path)
{
    return juce::File::isAbsolutePath (path);
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI framework; // the processor whose parameter tree writes the presets wants it
    juce::String out, tableFolder;
    bool presetsOnly = false;
    bool besideProgram = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if ((arg == "--out" || arg == "--table-folder") && i + 1 < argc)
            (arg == "--out" ? out : tableFolder) = juce::String (argv[++i]);
        else if (arg == "--presets-only")
            presetsOnly = true;
        else if (arg == "--beside-program")
            besideProgram = true;
        else
            return usage (("unknown or incomplete argument " + arg).toRawUTF8());
    }
    if (besideProgram)
    {
        if (out.isNotEmpty() || tableFolder.isNotEmpty() || presetsOnly)
            return usage ("--beside-program takes no other option");
        out = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                  .getParentDirectory()
                  .getChildFile ("Factory")
                  .getFullPathName();
    }
    if (out.isEmpty() || ! isAbsolute (out))
        return usage ("--out needs an absolute folder");
    if (tableFolder.isNotEmpty() && ! isAbsolute (tableFolder))
        return usage ("--table-folder needs an absolute folder");

    const juce::File library (out);
    if (! library.createDirectory())
    {
        std::cerr << "vorzel-factory: cannot create " << out << "\n";
        return 3;
    }
    const auto started = juce::Time::getMillisecondCounterHiRes();

    const int tables = presetsOnly ? 0 : vorzel::factory::writeWavetables (library);
    const int presets =
        tables < 0 ? -1
                   : vorzel::factory::writePresets (library, tableFolder.isNotEmpty() ? juce::File (tableFolder)
                                                                                      : library.getChildFile ("Wavetables"));
    if (tables < 0 || presets < 0)
    {
        std::cerr << "vorzel-factory: cannot write the library into " << out << "\n";
        return 3;
    }

    std::cout << "vorzel-factory: " << tables << " wavetables and " << presets << " presets in " << out << " ("
              << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - started) << " ms)\n";
    return 0;
}
