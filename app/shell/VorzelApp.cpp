// The standalone application: its settings file, the framework's life cycle, with a window of our own (AppWindow), and
// the program's entry point, which answers --help and --version before the framework opens anything.
#include "app/AppCommandLine.h"
#include "app/AppSettingsFile.h"
#include "app/shell/AppWindow.h"

#include <cstdio>

namespace vorzel
{
namespace
{
class VorzelApp : public juce::JUCEApplication
{
public:
    VorzelApp() = default;

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Without a display the framework finds no screen, and a window would have nowhere to go.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            const auto line = AppCommandLine::noDisplayLine (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}));
            std::fputs (line.toRawUTF8(), stderr);
            setApplicationReturnValue (AppCommandLine::exitNoDisplay);
            quit();
            return;
        }
        // Read through the checked reader: a file that cannot be read is set aside (or left alone), said once.
        settings = std::make_unique<AppSettingsFile> (AppSettingsFile::defaultFile());
        if (settings->getReadReport().isNotEmpty())
            std::fprintf (stderr, "Vorzel: %s\n", settings->getReadReport().toRawUTF8());
        mainWindow = std::make_unique<AppWindow> (getApplicationName(), settings.get());
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        mainWindow = nullptr;
        if (settings != nullptr)
            settings->saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->getPluginHolder().savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        }
        else
        {
            quit();
        }
    }

private:
    std::unique_ptr<AppSettingsFile> settings;
    std::unique_ptr<AppWindow> mainWindow; // after the settings, which it uses: destroyed first
};
} // namespace
} // namespace vorzel

// The framework's standalone wrapper creates the application through this.
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new vorzel::VorzelApp();
}

// The framework's entry point, with the command line read first (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT).
extern "C" JUCE_MAIN_FUNCTION
{
#if JUCE_WINDOWS && ! defined(_CONSOLE)
    const auto arguments = juce::JUCEApplicationBase::getCommandLineParameterArray();
#else
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
#endif
    using vorzel::AppCommandLine;
    const auto command = AppCommandLine::parse (arguments);
    switch (command.action)
    {
        case AppCommandLine::Action::showHelp:
            std::fputs (AppCommandLine::usage().toRawUTF8(), stdout);
            return AppCommandLine::exitSuccess;
        case AppCommandLine::Action::showVersion:
            std::fputs (AppCommandLine::versionLine().toRawUTF8(), stdout);
            return AppCommandLine::exitSuccess;
        case AppCommandLine::Action::refuse:
            std::fputs (AppCommandLine::errorLine (command.error).toRawUTF8(), stderr);
            return AppCommandLine::exitBadArgument;
        case AppCommandLine::Action::openWindow:
            break;
    }
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
}
