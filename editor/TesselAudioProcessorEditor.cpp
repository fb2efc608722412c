/*
 * Builds the synthesizer's window and connects it to the processor. The controls sit on one
 * surface laid out in fixed, unscaled coordinates, and zooming changes only that surface's
 * transform and the editor's own size. Toggles reach their parameters through attachments, while
 * the sound menu, the file choosers and dropped files are handed on to helper objects. The curve
 * editors and the undo recorder are given the same undo manager, so the shortcuts and the context
 * menu step through one history. Arrays such as knobs, toggles and sections pair with the layout
 * tables by index, and both must keep the same order.
 */
#include "editor/TesselAudioProcessorEditor.h"

#include "editor/EditorLayout.h"
#include "editor/Palette.h"
#include "engine/TesselAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
using vorzel::palette::pink;

template <size_t... I>
std::array<vorzel::VorselKnob, sizeof...(I)> makeKnobs (juce::AudioProcessorValueTreeState& apvts,
                                                        vorzel::VorselLookAndFeel& lookAndFeel, std::index_sequence<I...>)
{
    return { { vorzel::VorselKnob (vorzel::layout::knobs[I], apvts, &lookAndFeel)... } };
}

// Command means Ctrl on Windows and Linux and Cmd on macOS. Shift must be up, or Ctrl+Shift+Z
// would be taken for undo before isRedoKey is asked. The letter is lowered first because a key
// code may be 'Z' or 'z'.
bool isUndoKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return mods.isCommandDown() && ! mods.isShiftDown()
           && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar)key.getKeyCode()) == 'z';
}

// Takes either common form of redo: Ctrl+Shift+Z, or Ctrl+Y without Shift. Ctrl+Shift+Y is neither
// and is passed on.
bool isRedoKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar)key.getKeyCode());
    return mods.isCommandDown() && ((mods.isShiftDown() && letter == 'z') || (! mods.isShiftDown() && letter == 'y'));
}
} // namespace

namespace vorzel
{

// The knobs and strips are handed the editor's look-and-feel and the drop router is handed the
// strips, so members must be declared with those they depend on first. The body adds the children
// and sets the zoom last.
TesselAudioProcessorEditor::TesselAudioProcessorEditor (TesselAudioProcessor& processorToUse, juce::File zoomSettingsFile,
                                                        PresetLibraryMenu presetLibraryToList) :
    juce::AudioProcessorEditor (processorToUse),
    audioProcessor (processorToUse),
    knobs (makeKnobs (processorToUse.parameterState(), editorLookAndFeel, std::make_index_sequence<numKnobs>())),
    curveEditors { { EvoCurveEditor (processorToUse, 0, "OSC A EVOLUTION CURVE", undoManager),
                     EvoCurveEditor (processorToUse, 1, "OSC B EVOLUTION CURVE", undoManager) } },
    strips { { OscillatorStrip (processorToUse, 0, editorLookAndFeel), OscillatorStrip (processorToUse, 1, editorLookAndFeel) } },
    undoRecorder (processorToUse, undoManager),
    presetActions (processorToUse, presetNameLabel, [this] { showSlots(); }),
    presetLibrary (std::move (presetLibraryToList)),
    dropRouter (*this, { strips[0], strips[1] }, presetActions),
    playMenu (processorToUse,
              [safeThis = juce::Component::SafePointer<TesselAudioProcessorEditor> (this)] (const juce::String& title,
                                                                                            const juce::String& text)
              {
                  // The play menu may report a problem after the window has closed; the pointer is
                  // then null and no message is shown.
                  if (safeThis != nullptr)
                      juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, {},
                                                              safeThis.getComponent());
              }),
    zoomPreference (std::move (zoomSettingsFile))
{
    setLookAndFeel (&editorLookAndFeel);
    setOpaque (true);             // the surface and the sliver painted here cover it all, so nothing behind it is painted
    setWantsKeyboardFocus (true); // a click on the background brings Ctrl+Z here
    addAndMakeVisible (surface);
    // These bounds stay the same at every zoom. They must be set before applyZoom, because
    // resized() reads the surface's width to size the curve editors.
    surface.setBounds (0, 0, layout::editorWidth, layout::editorHeight);

    setUpSectionLabels();
    setUpTopBar();
    setUpToggles();
    for (auto& strip : strips)
        surface.addAndMakeVisible (strip);
    for (auto& curveEditor : curveEditors)
        surface.addAndMakeVisible (curveEditor);
    setUpKnobs();
    // Added hidden, to appear when a knob asks for it, and after the controls so that it is drawn
    // over them.
    surface.addChildComponent (valuePopup);
    valuePopup.setComponentID ("knobValuePopup");
    setUpReadingOrder();

    // Setting the size is what runs resized(), so every child has to exist and be set up by now.
    applyZoom (zoomPreference.load());
}

TesselAudioProcessorEditor::~TesselAudioProcessorEditor()
{
    // The look-and-feel is a member and is destroyed before the Component base, which must not be
    // left pointing to it.
    setLookAndFeel (nullptr);
}

void TesselAudioProcessorEditor::setUpSectionLabels()
{
    for (size_t i = 0; i < sectionLabels.size(); ++i)
    {
        auto& label = sectionLabels[i];
        label.setComponentID (layout::sections[i].title);
        label.setText (layout::sections[i].title, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, pink);
        label.setJustificationType (juce::Justification::centredLeft);
        label.setInterceptsMouseClicks (false, false); // a right-click on a title is one on the background
        surface.addAndMakeVisible (label);
    }
}

void TesselAudioProcessorEditor::setUpTopBar()
{
    subtitleLabel.setComponentID ("subtitle");
    subtitleLabel.setText ("2-Oscillator Tessel Synthesizer", juce::dontSendNotification);
    // An alpha of 0xAA is 170 of 255, so the subtitle is drawn at two thirds strength.
    subtitleLabel.setColour (juce::Label::textColourId, vorzel::palette::pink.withAlpha (static_cast<juce::uint8> (0xAA)));
    subtitleLabel.setJustificationType (juce::Justification::centredRight);
    subtitleLabel.setInterceptsMouseClicks (false, false);
    surface.addAndMakeVisible (subtitleLabel);

    presetNameLabel.setComponentID ("presetName");
    presetNameLabel.setText ("- init -", juce::dontSendNotification);
    // Screen readers get the title and the text joined, at first "Preset: - init -".
    presetNameLabel.setTitle ("Preset");
    presetNameLabel.setDescription ("Opens the sound menu: factory presets, your presets, previous and next");
    presetNameLabel.onClick = [this] { showPresetMenu(); };
    surface.addAndMakeVisible (presetNameLabel);

    savePresetButton.setComponentID ("savePreset");
    savePresetButton.setButtonText ("SAVE");
    savePresetButton.setLookAndFeel (&editorLookAndFeel);
    savePresetButton.onClick = [this] { presetActions.openSaveChooser(); };
    savePresetButton.setTitle ("Save preset");
    surface.addAndMakeVisible (savePresetButton);

    loadPresetButton.setComponentID ("loadPreset");
    loadPresetButton.setButtonText ("LOAD");
    loadPresetButton.setLookAndFeel (&editorLookAndFeel);
    loadPresetButton.onClick = [this] { presetActions.openLoadChooser(); };
    loadPresetButton.setTitle ("Load preset");
    surface.addAndMakeVisible (loadPresetButton);
}

void TesselAudioProcessorEditor::setUpToggles()
{
    for (size_t i = 0; i < toggleButtons.size(); ++i)
    {
        auto& button = toggleButtons[i];
        const auto& toggle = layout::toggles[i];
        button.setName (toggle.text);
        button.setButtonText (toggle.text);
        button.setLookAndFeel (&editorLookAndFeel);
        button.setClickingTogglesState (true);
        button.setToggleState (false, juce::dontSendNotification);

        // The click handler keeps references to this slot and its button, so neither array's
        // elements may move while the editor lives.
        auto& attachment = toggleAttachments[i];
        // With no parameter of that id the attachment stays null: the button is still shown and
        // still flips, but changes nothing in the processor.
        if (auto* parameter = audioProcessor.parameterState().getParameter (toggle.parameterId))
        {
            button.setTitle (parameter->getName (64)); // "Frame Interpolation" says more than "INTERP"
            button.setDescription (toggle.text);
            // Called on the message thread whenever the parameter moves, whoever moved it.
            attachment = std::make_unique<juce::ParameterAttachment> (
                *parameter, [&button] (float value) { button.setToggleState (value > 0.5f, juce::dontSendNotification); });
            // The attachment by itself reports only later changes; this brings the button to the
            // parameter's present value.
            attachment->sendInitialUpdate();
        }

        // The button has already flipped its own state when this runs.
        button.onClick = [&button, &attachment]
        {
            // Begins, sets and ends the change in one go, so a host sees a single finished edit.
            // The attachment's callback sets the button without notification, so the change does
            // not come back as another click.
            if (attachment != nullptr)
                attachment->setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
        };
        surface.addAndMakeVisible (button);
    }
}

void TesselAudioProcessorEditor::setUpKnobs()
{
    for (auto& knob : knobs)
    {
        knob.onReadoutChange = [this] (VorselKnob& changed) { showReadout (changed); };
        surface.addAndMakeVisible (knob);
    }
}

// All knobs share one popup, and readoutKnob is the knob it now belongs to. If knob A shows its
// value and B then takes over, a late call from A that it is done finds B there and leaves the
// popup alone.
void TesselAudioProcessorEditor::showReadout (VorselKnob& knob)
{
    if (knob.wantsReadout())
    {
        readoutKnob = &knob;
        // The knob and the popup are both children of the surface, so the bounds need no
        // conversion at any zoom.
        valuePopup.showFor (knob.getBounds(), knob.getReadout());
    }
    else if (readoutKnob == &knob)
    {
        readoutKnob = nullptr;
        valuePopup.hide();
    }
}

//==============================================================================
std::vector<juce::Component*> TesselAudioProcessorEditor::readingOrder()
{
    // The order runs through the toggles, the top bar, the sections, the curve editors and the
    // strips. It is built afresh on each call and holds plain pointers to members.
    std::vector<juce::Component*> order;
    for (auto& button : toggleButtons)
        order.push_back (&button);
    for (auto* c :
         std::initializer_list<juce::Component*> { &presetNameLabel, &subtitleLabel, &loadPresetButton, &savePresetButton })
        order.push_back (c);

    // Section by section, each title before its knobs from left to right.
    for (size_t s = 0; s < layout::sections.size(); ++s)
    {
        const auto& section = layout::sections[s];
        const juce::Rectangle<int> panel (section.x, section.y, section.width, layout::panelHeight);
        order.push_back (&sectionLabels[s]);

        // Where the layout puts them, whether or not the editor is laid out yet.
        std::vector<size_t> inSection;
        // A knob belongs to the panel that holds its whole bounds. One that crosses a panel's edge
        // would be in no section and get no place in the order.
        for (size_t k = 0; k < knobs.size(); ++k)
            if (panel.contains (layout::knobBounds (layout::knobs[k])))
                inSection.push_back (k);
        // Sorts indices rather than knobs, since the knobs must stay paired with the layout table.
        // Two knobs in the same column would come in no set order.
        std::sort (inSection.begin(), inSection.end(),
                   [] (size_t a, size_t b) { return layout::knobs[a].column < layout::knobs[b].column; });
        for (const auto k : inSection)
            order.push_back (&knobs[k]);
    }

    for (auto& curveEditor : curveEditors)
        order.push_back (&curveEditor);
    // Each strip orders its own controls.
    for (auto& strip : strips)
        order.push_back (&strip);
    return order;
}

void TesselAudioProcessorEditor::setUpReadingOrder()
{
    const auto order = readingOrder();
    // Counts from 1 because the framework reads 0 as no explicit order: the first toggle gets 1,
    // the next 2.
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->setExplicitFocusOrder (static_cast<int> (i) + 1);
}

//==============================================================================
void TesselAudioProcessorEditor::applyZoom (int percent)
{
    // The percentage may come from the settings file, so a value that is not offered falls back to
    // the default.
    zoomPercent = zoom::isChoice (percent) ? percent : zoom::defaultPercent;
    const float scale = static_cast<float> (zoomPercent) / 100.0f;
    surface.setTransform (juce::AffineTransform::scale (scale));
    // The size is rounded to whole pixels but the transform is not, so the two can differ by part
    // of a pixel; paint() fills what is left.
    setSize (juce::roundToInt (static_cast<float> (layout::editorWidth) * scale),
             juce::roundToInt (static_cast<float> (layout::editorHeight) * scale));
}

void TesselAudioProcessorEditor::chooseZoom (int percent)
{
    // Unlike applyZoom, this ignores an unknown value, so a fallback is never written over the
    // saved preference.
    if (! zoom::isChoice (percent))
        return;
    applyZoom (percent);
    zoomPreference.save (percent);
}

// Built anew for each opening, so the undo names, enabled items and tick show the state at that
// moment.
juce::PopupMenu TesselAudioProcessorEditor::createContextMenu()
{
    juce::PopupMenu menu;

    juce::PopupMenu::Item undo ("Undo " + undoManager.getUndoDescription());
    undo.setEnabled (undoManager.canUndo());
    // This text is only displayed; keyPressed() handles the keys themselves.
    undo.shortcutKeyDescription = "Ctrl+Z";
    undo.action = [this] { undoManager.undo(); };
    menu.addItem (std::move (undo));

    juce::PopupMenu::Item redo ("Redo " + undoManager.getRedoDescription());
    redo.setEnabled (undoManager.canRedo());
    redo.shortcutKeyDescription = "Ctrl+Shift+Z";
    redo.action = [this] { undoManager.redo(); };
    menu.addItem (std::move (redo));

    menu.addSubMenu (PlayMenu::menuName, playMenu.createMenu());

    menu.addSectionHeader ("Zoom");
    for (const int percent : zoom::choices)
    {
        juce::PopupMenu::Item item (juce::String (percent) + " %");
        item.setTicked (percent == zoomPercent);
        item.action = [this, percent] { chooseZoom (percent); };
        menu.addItem (std::move (item));
    }
    return menu;
}

//==============================================================================
void TesselAudioProcessorEditor::loadPreset (const juce::File& file)
{
    presetActions.load (file);
}

void TesselAudioProcessorEditor::showLoadedPreset (const juce::File& file)
{
    presetActions.showLoaded (file);
}

juce::PopupMenu TesselAudioProcessorEditor::createPresetMenu()
{
    // The current preset decides which item is ticked and where Previous and Next step from. The
    // choice arrives after the menu has opened and this call has returned, hence the guarded
    // pointer.
    return presetLibrary.createMenu (
        presetActions.getCurrentPreset(),
        [safeThis = juce::Component::SafePointer<TesselAudioProcessorEditor> (this)] (const juce::File& file)
        {
            if (safeThis != nullptr)
                safeThis->loadPreset (file);
        });
}

void TesselAudioProcessorEditor::showPresetMenu()
{
    createPresetMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (presetNameLabel));
}

void TesselAudioProcessorEditor::showSlots()
{
    for (auto& strip : strips)
        strip.showSlot();
}

bool TesselAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return FileDropRouter::accepts (files);
}

void TesselAudioProcessorEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The point is in the editor's zoomed coordinates, not the surface's: at a scale of 2,
    // something laid out at x = 100 is hit at x = 200.
    dropRouter.route (files, { x, y });
}

//==============================================================================
void TesselAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks on the bare background arrive here: the surface lets them through, the controls keep theirs.
    if (e.mods.isPopupMenu())
        createContextMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
}

bool TesselAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (isUndoKey (key))
    {
        // The key counts as used even when there is nothing to undo, so it does not go on to the
        // host.
        undoManager.undo();
        return true;
    }
    if (isRedoKey (key))
    {
        undoManager.redo();
        return true;
    }

    // Tab from the background itself enters the controls; between the controls the surface moves focus.
    if (key.getKeyCode() == juce::KeyPress::tabKey && hasKeyboardFocus (false))
    {
        // Lists the surface's controls in the order setUpReadingOrder() gave them, so Tab enters
        // at the first and Shift+Tab at the last.
        auto traverser = surface.createKeyboardFocusTraverser();
        const auto controls = traverser->getAllComponents (&surface);
        if (! controls.empty())
            (key.getModifiers().isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
        return true;
    }
    return false;
}

//==============================================================================
void TesselAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The surface covers the editor but for a rounding sliver at some zooms: only the sliver is painted here (the
    // surface paints every pixel it touches opaquely, so leaving out the whole ones inside it changes nothing).
    const auto covered = surface.getBounds().toFloat().transformedBy (surface.getTransform());
    // Rounds inwards so that only pixels the surface covers completely are left out. If it ends at
    // 1253.75 in an editor 1254 wide, the excluded part ends at 1253 and the last column is filled
    // here.
    g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom (
        static_cast<int> (std::ceil (covered.getX())), static_cast<int> (std::ceil (covered.getY())),
        static_cast<int> (std::floor (covered.getRight())), static_cast<int> (std::floor (covered.getBottom()))));
    g.fillAll (vorzel::palette::night);
}

void TesselAudioProcessorEditor::resized()
{
    // All bounds here are unscaled surface coordinates, so a zoom change runs this again with the
    // same results.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].setBounds (layout::knobBounds (layout::knobs[i]));

    for (size_t i = 0; i < sectionLabels.size(); ++i)
        sectionLabels[i].setBounds (layout::sectionTitleBounds (layout::sections[i]));

    for (size_t i = 0; i < toggleButtons.size(); ++i)
        toggleButtons[i].setBounds (layout::toggles[i].bounds);

    presetNameLabel.setBounds (528, 9, 320, 26);
    // Set lower but less tall than its neighbours, so all share a centre line: 13 + 18 / 2 and 9 +
    // 26 / 2 are both 22.
    subtitleLabel.setBounds (858, 13, 168, 18);
    loadPresetButton.setBounds (1034, 9, 64, 26);
    savePresetButton.setBounds (1104, 9, 64, 26);

    // Only the curve editors follow the surface's width.
    curveEditors[0].setBounds (866, 52, surface.getWidth() - 878, 238);
    // Starting at 866 and 878 narrower than the surface, each curve leaves 12 free at the right: a
    // surface 1400 wide gives a width of 522, ending at 1388. The first ends at 290, 10 above this
    // one.
    curveEditors[1].setBounds (866, 300, surface.getWidth() - 878, 238);

    for (size_t i = 0; i < strips.size(); ++i)
        strips[i].setBounds (layout::stripBounds (layout::strips[i]));
}

} // namespace vorzel
