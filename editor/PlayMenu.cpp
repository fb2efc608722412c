/*
 * Builds the Play menu from the sound's current play settings and carries out what its items
 * choose. Simple switches go straight from an item's action to the processor, while the tuning
 * items run the load and remove methods, which fetch the settings again instead of relying on
 * those the menu was built from. A new tuning is put together from a scale's and a mapping's names
 * and texts, and it reaches the processor only when that succeeded. A refused file therefore
 * leaves the sound's tuning untouched, and its reason is both shown and returned.
 */
#include "editor/PlayMenu.h"

#include "engine/TesselAudioProcessor.h"
#include "engine/platform/UserFolders.h"
#include "engine/tuning/TuningText.h"

namespace vorzel
{

PlayMenu::PlayMenu (TesselAudioProcessor& processorToUse, ShowMessage show) :
    processor (processorToUse), showMessage (std::move (show))
{
}

juce::String PlayMenu::describeTuning (const PlaySettings& settings)
{
    // An absent tuning means the standard one; returning here also keeps the lines below from
    // reading an empty optional.
    if (! settings.tuning.has_value())
        return "12 equal steps, A4 at 440 Hz";
    // A scale named "just" with a mapping named "white" reads "Scale: just, mapping: white".
    auto text = "Scale: " + settings.tuning->scaleName;
    if (settings.tuning->hasMapping())
        text << ", mapping: " << settings.tuning->mapName;
    return text;
}

juce::PopupMenu PlayMenu::createMenu()
{
    // One copy serves the whole menu, so its ticks, texts and enabled items agree with each other.
    const auto settings = processor.getPlaySettings();
    juce::PopupMenu menu;

    juce::PopupMenu::Item sustain (sustainText);
    sustain.setTicked (settings.sustainPedal);
    // The value to set is fixed while the menu is built: an item shown ticked switches the pedal
    // off, whatever has changed since. The action holds a plain this, so the PlayMenu must outlive
    // the menus it creates.
    sustain.action = [this, on = ! settings.sustainPedal] { processor.setSustainPedal (on); };
    menu.addItem (std::move (sustain));

    juce::PopupMenu::Item bandLimited (bandLimitedText);
    bandLimited.setTicked (settings.bandLimited);
    bandLimited.action = [this, on = ! settings.bandLimited] { processor.setBandLimited (on); };
    menu.addItem (std::move (bandLimited));

    juce::PopupMenu bend;
    // Both ends are included, as 0 is the "off" choice: a maximum of 24 gives 25 items.
    for (int semitones = 0; semitones <= PlaySettings::maxPitchBendRange; ++semitones)
    {
        juce::PopupMenu::Item item (semitones == 0 ? juce::String ("Off (bend ignored)")
                                                   : juce::String (semitones) + (semitones == 1 ? " semitone" : " semitones"));
        item.setTicked (semitones == settings.pitchBendRange);
        item.action = [this, semitones] { processor.setPitchBendRange (semitones); };
        bend.addItem (std::move (item));
    }
    // The submenu's own title carries the setting, so it can be read without opening it: "Pitch
    // bend range: 2", or "Pitch bend range: off" for 0.
    menu.addSubMenu (
        juce::String (bendText)
            + (settings.pitchBendRange == 0 ? juce::String (": off") : ": " + juce::String (settings.pitchBendRange)),
        bend);

    menu.addSectionHeader (tuningHeader);
    // Added disabled and without an action: it is a line to read, not a choice.
    menu.addItem (describeTuning (settings), false, false, {});

    juce::PopupMenu::Item loadScaleItem (loadScaleText);
    loadScaleItem.action = [this] { openScaleChooser(); };
    menu.addItem (std::move (loadScaleItem));

    juce::PopupMenu::Item loadMapItem (loadMapText);
    // A mapping needs a scale to apply to. loadKeyboardMap checks this again, since it can be
    // called without the menu.
    loadMapItem.setEnabled (settings.tuning.has_value());
    loadMapItem.action = [this] { openKeyboardMapChooser(); };
    menu.addItem (std::move (loadMapItem));

    juce::PopupMenu::Item removeMap (removeMapText);
    removeMap.setEnabled (settings.tuning.has_value() && settings.tuning->hasMapping());
    removeMap.action = [this] { removeKeyboardMap(); };
    menu.addItem (std::move (removeMap));

    juce::PopupMenu::Item standard (standardText);
    standard.setTicked (! settings.tuning.has_value());
    standard.setEnabled (settings.tuning.has_value());
    standard.action = [this] { useStandardTuning(); };
    menu.addItem (std::move (standard));
    return menu;
}

void PlayMenu::openScaleChooser()
{
    // launchAsync returns at once, so the chooser is kept in a member to stay alive until its
    // callback. The mapping chooser uses the same member, so opening either one replaces the
    // other.
    fileChooser = std::make_unique<juce::FileChooser> ("Select a Scala scale (.scl)", getUserDocumentsFolder(), "*.scl", true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [weakThis = juce::WeakReference<PlayMenu> (this)] (const juce::FileChooser& chooser)
                              {
                                  // The weak reference is null when the PlayMenu was destroyed
                                  // while the dialog was open; the result is then dropped.
                                  if (auto* self = weakThis.get())
                                      self->loadScale (chooser.getResult());
                              });
}

void PlayMenu::openKeyboardMapChooser()
{
    fileChooser =
        std::make_unique<juce::FileChooser> ("Select a Scala keyboard mapping (.kbm)", getUserDocumentsFolder(), "*.kbm", true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [weakThis = juce::WeakReference<PlayMenu> (this)] (const juce::FileChooser& chooser)
                              {
                                  if (auto* self = weakThis.get())
                                      self->loadKeyboardMap (chooser.getResult());
                              });
}

juce::String PlayMenu::refuse (const juce::String& error)
{
    // The added sentence is only for the message; callers get the bare reason.
    showMessage (refusedTitle, error + "\n\nThe sound keeps the tuning it had.");
    return error;
}

juce::String PlayMenu::loadScale (const juce::File& scaleFile)
{
    // A cancelled dialog gives an empty File. The result looks the same as success: no error and
    // no message.
    if (scaleFile == juce::File())
        return {};

    const auto text = readTuningFile (scaleFile);
    if (! text.ok())
        return refuse ("scale: " + text.error);

    // A new scale keeps the keyboard mapping the sound has.
    const auto current = processor.getPlaySettings().tuning;
    // The mapping is built in again from its stored name and text, together with the new scale. If
    // the pair is refused, the sound keeps both its old scale and its old mapping.
    auto tuning = Tuning::fromTexts (scaleFile.getFileNameWithoutExtension(), *text.value,
                                     current.has_value() ? current->mapName : juce::String(),
                                     current.has_value() ? current->mapText : juce::String());
    if (! tuning.ok())
        return refuse (tuning.error);
    processor.setTuning (std::move (*tuning.value));
    return {};
}

juce::String PlayMenu::loadKeyboardMap (const juce::File& mapFile)
{
    if (mapFile == juce::File())
        return {};

    // Checked before the file is read, because without a scale no mapping file could be used.
    const auto current = processor.getPlaySettings().tuning;
    if (! current.has_value())
        return refuse ("a keyboard mapping needs a scale: load a Scala scale (.scl) first");

    const auto text = readTuningFile (mapFile);
    if (! text.ok())
        return refuse ("keyboard mapping: " + text.error);
    // Blank text is stopped here because an empty mapping text is what removeKeyboardMap passes to
    // have no mapping at all.
    if (text.value->trim().isEmpty())
        return refuse ("keyboard mapping: '" + mapFile.getFileName() + "' is empty");

    // The scale's stored name and text are reused, and the new mapping takes the place of an
    // earlier one.
    auto tuning = Tuning::fromTexts (current->scaleName, current->scaleText, mapFile.getFileNameWithoutExtension(), *text.value);
    if (! tuning.ok())
        return refuse (tuning.error);
    processor.setTuning (std::move (*tuning.value));
    return {};
}

void PlayMenu::removeKeyboardMap()
{
    const auto settings = processor.getPlaySettings();
    if (! settings.tuning.has_value() || ! settings.tuning->hasMapping())
        return;
    // There is no call that strips a mapping from a tuning here, so the tuning is built anew from
    // its scale alone.
    auto tuning = Tuning::fromTexts (settings.tuning->scaleName, settings.tuning->scaleText, {}, {});
    if (tuning.ok())
        processor.setTuning (std::move (*tuning.value));
}

void PlayMenu::useStandardTuning()
{
    // Drops the scale and its mapping together; describeTuning and the menu's tick read the
    // missing value as 12 equal steps.
    processor.setTuning (std::nullopt);
}

} // namespace vorzel
