// The standalone application: the framework's settings file and life cycle, with a window of our own (AppWindow), and
// the program's entry point, which answers --help and --version before the framework opens anything.
#include "app/AppCommandLine.h"
#include "app/shell/AppWindow.h"

#include <cstdio>

namespace vorzel
{
namespace
{
class VorzelApp : public juce::JUCEApplication
{
public:
    VorzelApp()
    {
        // The same settings file as the framework's own standalone application keeps.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#else
        options.folderName = "";
#endif
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override
    {
        return JucePlugin_Name;
    }
    const juce::String getApplicationVersion() override
    {
        return JucePlugin_VersionString;
    }
    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }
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
        mainWindow = std::make_unique<AppWindow> (getApplicationName(), appProperties.getUserSettings());
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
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
    juce::ApplicationProperties appProperties;
    std::unique_ptr<AppWindow> mainWindow;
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
