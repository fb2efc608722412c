/*
 * Ties the standalone app together: one framework holder owns the processor and the audio player,
 * and a content component shows that processor's editor above the keyboard. The title bar buttons
 * run handlers that act on the holder, the content or the settings. Content is built from the
 * processor and has to be destroyed before it, an order that both the destructor and the reset
 * follow. The settings pointer may be null, and the window then works without remembering
 * anything.
 */
#include "app/shell/AppWindow.h"

#include "app/SavedSound.h"
#include "app/SavedStateFile.h"
#include "editor/TesselAudioProcessorEditor.h"
#include "engine/TesselAudioProcessor.h"
#include "engine/platform/RunningProgram.h"

#include <iostream>

namespace vorzel
{

namespace
{
const char* const keyboardVisibleKey = "keyboardVisible";
// Shared with savedsound, so the check for a refused state, the first start test and the reset all
// look at the same entry.
const char* const savedStateKey = savedsound::key;
const char* const windowXKey = "windowX";
const char* const windowYKey = "windowY";
const juce::Colour windowColour { 0xFF120820 };

// Null without content or when the editor is of another type, so callers test the result before
// using it.
TesselAudioProcessorEditor* vorzelEditor (AppContent* content)
{
    return content != nullptr ? dynamic_cast<TesselAudioProcessorEditor*> (content->getEditor()) : nullptr;
}

} // namespace

// soundLibrary takes its folder from factoryLibrary, which therefore has to stay declared before
// it in the class.
AppWindow::AppWindow (const juce::String& title, juce::PropertySet* settingsToUse) :
    juce::DocumentWindow (title, windowColour, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
    settings (settingsToUse),
    factoryLibrary (FactoryLibrary::locate (runningProgramFile())),
    soundLibrary (factoryLibrary.getFolder(), juce::File())
{
    // The false puts the minimise and close buttons on the right, leaving the left end of the
    // title bar to the buttons placed in resized().
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);

    // Has to run before the holder is created, because the holder restores whatever state the
    // settings still contain.
    const auto setAsideReport = settings != nullptr ? savedsound::setAsideIfRefused (*settings) : juce::String();
    if (setAsideReport.isNotEmpty())
        std::cerr << "Vorzel: " << setAsideReport << std::endl;
    const bool setAside = setAsideReport.isNotEmpty();
    // Nothing saved yet, or nothing readable: this is the first start (or the first after a reset).
    const bool firstStart = settings == nullptr || setAside || settings->getValue (savedStateKey).isEmpty();

    // Restores the saved state and starts the audio device; MIDI devices are the user's choice in Options.
    pluginHolder = std::make_unique<juce::StandalonePluginHolder> (settings, false);

    // The destructor removes this same listener while the holder, which owns the collector, still
    // exists.
    keyboardState.addListener (&pluginHolder->player.getMidiMessageCollector());

    optionsButton.onClick = [this] { showOptionsMenu(); };
    soundsButton.onClick = [this] { showSoundsMenu(); };
    previousButton.onClick = [this] { stepSound (-1); };
    nextButton.onClick = [this] { stepSound (1); };
    // A click flips the toggle before onClick runs, so the handler below reads the new state, not
    // the old one.
    keyboardButton.setClickingTogglesState (true);
    keyboardButton.onClick = [this] { setKeyboardVisible (keyboardButton.getToggleState()); };
    optionsButton.setTriggeredOnMouseDown (true);
    soundsButton.setTriggeredOnMouseDown (true);
    soundsButton.setTitle ("Factory sounds");
    previousButton.setTitle ("Previous factory sound");
    nextButton.setTitle ("Next factory sound");
    keyboardButton.setTitle ("Show the on-screen keyboard");
    for (auto* button : { &optionsButton, &soundsButton, &previousButton, &nextButton, &keyboardButton })
    {
        // Adding through the Component base makes the button a child of the window itself, so
        // replacing the content leaves it in place.
        button->setWantsKeyboardFocus (false); // clicks leave the computer keyboard playing
        juce::Component::addAndMakeVisible (*button);
    }
    // Without a factory folder there is nothing to list or step through; Options and Keyboard stay
    // usable.
    const bool haveSounds = factoryLibrary.exists();
    soundsButton.setEnabled (haveSounds);
    previousButton.setEnabled (haveSounds);
    nextButton.setEnabled (haveSounds);

    // The content is missing for a moment during a reset, hence the check before its panel is
    // refreshed.
    computerKeyboard.onSettingsChange = [this]
    {
        if (content != nullptr)
            content->getKeyboardPanel().refresh();
    };
    addKeyListener (&computerKeyboard); // keys no focused control took end up here

    // Comes before the first sound, whose name the editor has to show, and before the bounds,
    // which need the window size the content sets.
    createContent();
    if (firstStart)
        loadFirstSound (factoryLibrary.firstStartPresetFile()); // so the first key pressed already sounds

    setBounds (savedWindowBounds());
    setResizable (false, false);
}

AppWindow::~AppWindow()
{
    if (settings != nullptr)
    {
        settings->setValue (windowXKey, getX());
        settings->setValue (windowYKey, getY());
    }
    // The listeners go before the objects they point to. Held notes are released while
    // keyboardState still feeds the collector, so their note-offs can get there.
    removeKeyListener (&computerKeyboard);
    computerKeyboard.releaseAll();
    keyboardState.removeListener (&pluginHolder->player.getMidiMessageCollector());
    // Playback stops first, then the editor goes, and the holder with the processor goes last.
    pluginHolder->stopPlaying();
    deleteContent();
    pluginHolder = nullptr;
}

// Returns where the window opens, at its present size: the saved position moved inside a display,
// or the middle of the primary display. Both lookups rely on VorzelApp opening no window when
// there is no display.
juce::Rectangle<int> AppWindow::savedWindowBounds() const
{
    const int width = getWidth();
    const int height = getHeight();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // Stands for "not saved"; a position counts only when both coordinates are there.
    constexpr int none = -100;
    const int x = settings != nullptr ? settings->getIntValue (windowXKey, none) : none;
    const int y = settings != nullptr ? settings->getIntValue (windowYKey, none) : none;
    if (x != none && y != none)
    {
        const auto limits = displays.getDisplayForRect ({ x, y, width, height })->userArea;
        // With a user area from 0 to 1920 and a window 1000 wide, a saved x of 1500 becomes 920.
        // For a window 2000 wide the upper limit would be -80; jmax lifts it to 0, so the range
        // given to jlimit is never reversed and the left edge stays visible.
        return { juce::jlimit (limits.getX(), juce::jmax (limits.getX(), limits.getRight() - width), x),
                 juce::jlimit (limits.getY(), juce::jmax (limits.getY(), limits.getBottom() - height), y), width, height };
    }
    const auto area = displays.getPrimaryDisplay()->userArea;
    return { area.getCentreX() - width / 2, area.getCentreY() - height / 2, width, height };
}

void AppWindow::createContent()
{
    // The keyboard shows unless the user has hidden it before.
    const bool keyboardVisible = settings == nullptr || settings->getBoolValue (keyboardVisibleKey, true);
    content = std::make_unique<AppContent> (*pluginHolder->processor, keyboardState, computerKeyboard, keyboardVisible);
    // No notification, as this only mirrors the setting and must not run the click handler.
    keyboardButton.setToggleState (keyboardVisible, juce::dontSendNotification);
    // The content pointer remains the owner; true makes the window take its size from the content.
    setContentNonOwned (content.get(), true);
}

void AppWindow::deleteContent()
{
    // The window lets go of its pointer before the content is destroyed.
    clearContentComponent();
    content = nullptr;
}

void AppWindow::setKeyboardVisible (bool visible)
{
    // Stored at once, so content created later, as after a reset, starts with the same choice.
    if (settings != nullptr)
        settings->setValue (keyboardVisibleKey, visible);
    keyboardButton.setToggleState (visible, juce::dontSendNotification);
    if (content != nullptr)
        content->setKeyboardVisible (visible);
}

void AppWindow::resized()
{
    // The base class lays out the title bar and the content first. The buttons then run from x = 8
    // to 264, and a bar 26 high gives them a height of 18.
    juce::DocumentWindow::resized();
    const int buttonHeight = getTitleBarHeight() - 8;
    optionsButton.setBounds (8, 6, 60, buttonHeight);
    soundsButton.setBounds (72, 6, 60, buttonHeight);
    previousButton.setBounds (136, 6, 24, buttonHeight);
    nextButton.setBounds (162, 6, 24, buttonHeight);
    keyboardButton.setBounds (192, 6, 72, buttonHeight);
}

void AppWindow::activeWindowStatusChanged()
{
    // Key releases go to whichever window is active now: end what the computer keyboard was holding.
    if (! isActiveWindow())
        computerKeyboard.releaseAll();
}

void AppWindow::closeButtonPressed()
{
    // The destructor keeps only the window position, so the processor's state has to be saved
    // here, before quitting.
    pluginHolder->savePluginState();
    juce::JUCEApplicationBase::quit();
}

//==============================================================================
void AppWindow::showOptionsMenu()
{
    // The framework's own menu, item for item.
    juce::PopupMenu menu;
    menu.addItem (TRANS ("Audio/MIDI Settings..."), [this] { pluginHolder->showAudioSettingsDialog(); });
    menu.addSeparator();
    menu.addItem (TRANS ("Save current state..."), [this] { chooseStateFile (true); });
    menu.addItem (TRANS ("Load a saved state..."), [this] { chooseStateFile (false); });
    menu.addSeparator();
    menu.addItem (TRANS ("Reset to default state"), [this] { resetToDefaultState(); });
    // Returns at once; the chosen item's action runs later, when this function has long ended.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (optionsButton));
}

void AppWindow::chooseStateFile (bool saving)
{
    // The framework's dialogs, with the file read and written as every file of ours is: a FIFO is never waited on, a
    // folder or a FIFO never replaced.
    stateFileChooser = std::make_unique<juce::FileChooser> (saving ? TRANS ("Save current state") : TRANS ("Load a saved state"),
                                                            pluginHolder->getLastFile(), "*");
    const int flags = juce::FileBrowserComponent::canSelectFiles
                      | (saving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                : juce::FileBrowserComponent::openMode);
    // The dialog outlives this call, which is why the chooser is a member and saving is captured
    // by value.
    stateFileChooser->launchAsync (flags,
                                   [this, saving] (const juce::FileChooser& chooser)
                                   {
                                       // An empty result means the dialog was cancelled, which is
                                       // no error and shows no message.
                                       if (chooser.getResult() == juce::File())
                                           return;
                                       pluginHolder->setLastFile (chooser);
                                       auto* processor = dynamic_cast<TesselAudioProcessor*> (pluginHolder->processor.get());
                                       // A processor of another type counts as a failure too, and
                                       // gets the same message as a file that could not be used.
                                       const bool done = processor != nullptr
                                                         && (saving ? savedstate::write (*processor, chooser.getResult())
                                                                    : savedstate::read (*processor, chooser.getResult()));
                                       if (! done)
                                           juce::AlertWindow::showMessageBoxAsync (
                                               juce::MessageBoxIconType::WarningIcon,
                                               saving ? TRANS ("Error whilst saving") : TRANS ("Error whilst loading"),
                                               saving ? TRANS ("Couldn't write to the specified file!")
                                                      : TRANS ("Couldn't read from the specified file!"));
                                   });
}

void AppWindow::resetToDefaultState()
{
    // The processor's own default, a new instance: not a factory sound.
    computerKeyboard.releaseAll();
    // Channel 0 addresses all channels.
    keyboardState.allNotesOff (0);
    pluginHolder->stopPlaying();
    // The editor refers to the processor, so it goes before deletePlugin(); playback is already
    // stopped by then.
    deleteContent();
    pluginHolder->deletePlugin();
    // Otherwise the settings would still hold the old state until the next save.
    if (settings != nullptr)
        settings->removeValue (savedStateKey);
    pluginHolder->createPlugin();
    // Builds a new editor for the new processor. The keyboard listener needs no renewal, since the
    // holder and its player stay.
    createContent();
    pluginHolder->startPlaying();
}

//==============================================================================
void AppWindow::showSoundsMenu()
{
    // Built anew for each click, from the sound loaded at that moment.
    soundLibrary.createFactoryMenu (currentSound(), [this] (const juce::File& file) { loadSound (file); })
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (soundsButton));
}

void AppWindow::stepSound (int delta)
{
    // Delta is -1 for the previous sound and 1 for the next; an empty file from step() is ignored
    // by loadSound().
    loadSound (PresetLibraryMenu::step (soundLibrary.factoryPresets(), currentSound(), delta));
}

juce::File AppWindow::currentSound() const
{
    // Asks the editor instead of keeping a copy here, so sounds loaded by other routes count as
    // well.
    const auto* editor = vorzelEditor (content.get());
    return editor != nullptr ? editor->getCurrentPreset() : juce::File();
}

void AppWindow::loadFirstSound (const juce::File& presetFile)
{
    // Before the window shows, and in place: the first key pressed already sounds.
    auto* processor = dynamic_cast<TesselAudioProcessor*> (pluginHolder->processor.get());
    // The load is tried only with a file and a suitable processor, and the editor shows the name
    // only after it succeeded.
    if (presetFile == juce::File() || processor == nullptr || ! processor->loadPresetFile (presetFile))
        return;
    if (auto* editor = vorzelEditor (content.get()))
        editor->showLoadedPreset (presetFile);
}

void AppWindow::loadSound (const juce::File& presetFile)
{
    if (presetFile == juce::File())
        return;
    // Through the editor's own preset action, so its labels and fields show the new sound as after LOAD.
    if (auto* editor = vorzelEditor (content.get()))
        editor->loadPreset (presetFile);
    else if (auto* processor = dynamic_cast<TesselAudioProcessor*> (pluginHolder->processor.get()))
        processor->loadPresetFile (presetFile);
}

} // namespace vorzel
