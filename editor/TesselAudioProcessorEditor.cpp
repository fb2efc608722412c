#include "editor/TesselAudioProcessorEditor.h"

#include "editor/EditorLayout.h"
#include "engine/TesselAudioProcessor.h"

#include <utility>

namespace layout = vorzel::layout;

namespace
{
const juce::Colour pink { 0xFFFF6EC7 };
const juce::Colour blue { 0xFF6EC6FF };

template <size_t... I>
std::array<VorselKnob, sizeof...(I)> makeKnobs (juce::AudioProcessorValueTreeState& apvts, VorselLookAndFeel& lookAndFeel,
                                                std::index_sequence<I...>)
{
    return { { VorselKnob (layout::knobs[I].caption, apvts, layout::knobs[I].parameterId, &lookAndFeel)... } };
}

void drawPanel (juce::Graphics& g, const layout::SectionSpec& section)
{
    const auto x = static_cast<float> (section.x);
    const auto y = static_cast<float> (section.y);
    const auto width = static_cast<float> (section.width);

    g.setColour (juce::Colour (0x22FFFFFF));
    g.fillRoundedRectangle (x, y, width, static_cast<float> (layout::panelHeight), 6.0f);
    g.setColour (juce::Colour (0x33FF6EC7));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, width - 1.0f), static_cast<float> (layout::panelHeight - 1),
                            6.0f, 0.8f);
}
} // namespace

// The one place that knows both the engine and the editor.
juce::AudioProcessorEditor* TesselAudioProcessor::createEditor()
{
    return new TesselAudioProcessorEditor (*this);
}

TesselAudioProcessorEditor::TesselAudioProcessorEditor (TesselAudioProcessor& processorToUse) :
    juce::AudioProcessorEditor (processorToUse),
    audioProcessor (processorToUse),
    knobs (makeKnobs (processorToUse.apvts, editorLookAndFeel, std::make_index_sequence<numKnobs>())),
    evoCurveEditorA (processorToUse, 0, "OSC A EVOLUTION CURVE"),
    evoCurveEditorB (processorToUse, 1, "OSC B EVOLUTION CURVE"),
    wavetableDisplayA (processorToUse, 0, "OSC A"),
    wavetableDisplayB (processorToUse, 1, "OSC B")
{
    static_assert (numKnobs == static_cast<int> (layout::knobs.size()));
    static_assert (numSections == static_cast<int> (layout::sections.size()));

    setLookAndFeel (&editorLookAndFeel);
    setSize (layout::editorWidth, layout::editorHeight);

    for (size_t i = 0; i < sectionLabels.size(); ++i)
    {
        auto& label = sectionLabels[i];
        label.setText (layout::sections[i].title, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, pink);
        label.setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (label);
    }

    setUpTopBar();
    setUpToggles();
    setUpWavetableStrip (0);
    setUpWavetableStrip (1);

    addAndMakeVisible (evoCurveEditorA);
    addAndMakeVisible (evoCurveEditorB);
    addAndMakeVisible (wavetableDisplayA);
    addAndMakeVisible (wavetableDisplayB);
    for (auto& knob : knobs)
        addAndMakeVisible (knob);
}

TesselAudioProcessorEditor::~TesselAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
    fileChooser.reset();
}

void TesselAudioProcessorEditor::setUpTopBar()
{
    subtitleLabel.setText ("2-Oscillator Tessel Synthesizer", juce::dontSendNotification);
    subtitleLabel.setColour (juce::Label::textColourId, juce::Colour (0xAAFF6EC7));
    subtitleLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (subtitleLabel);

    presetNameLabel.setText ("- init -", juce::dontSendNotification);
    presetNameLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFB0D0FF));
    presetNameLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (presetNameLabel);

    savePresetButton.setButtonText ("SAVE");
    savePresetButton.setLookAndFeel (&editorLookAndFeel);
    savePresetButton.onClick = [this] { openSavePresetChooser(); };
    addAndMakeVisible (savePresetButton);

    loadPresetButton.setButtonText ("LOAD");
    loadPresetButton.setLookAndFeel (&editorLookAndFeel);
    loadPresetButton.onClick = [this] { openLoadPresetChooser(); };
    addAndMakeVisible (loadPresetButton);
}

juce::TextButton& TesselAudioProcessorEditor::getToggleButton (int index)
{
    const std::array<juce::TextButton*, numToggles> toggles { &interpButton, &pvFiltButton, &velFrmButton, &evoCarryButton };
    return *toggles[static_cast<size_t> (juce::jlimit (0, numToggles - 1, index))];
}

void TesselAudioProcessorEditor::setUpToggles()
{
    for (int i = 0; i < numToggles; ++i)
    {
        auto& button = getToggleButton (i);
        button.setLookAndFeel (&editorLookAndFeel);
        button.setClickingTogglesState (true);
        button.setToggleState (false, juce::dontSendNotification);

        auto& attachment = toggleAttachments[static_cast<size_t> (i)];
        if (auto* parameter = audioProcessor.apvts.getParameter (layout::toggles[static_cast<size_t> (i)].parameterId))
        {
            // Called on the message thread whenever the parameter moves, whoever moved it.
            attachment = std::make_unique<juce::ParameterAttachment> (
                *parameter, [&button] (float value) { button.setToggleState (value > 0.5f, juce::dontSendNotification); });
            attachment->sendInitialUpdate();
        }

        // The button has already flipped its own state when this runs.
        button.onClick = [&button, &attachment]
        {
            if (attachment != nullptr)
                attachment->setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
        };
        addAndMakeVisible (button);
    }
}

void TesselAudioProcessorEditor::setUpWavetableStrip (int slot)
{
    auto& loadButton = getLoadWavetableButton (slot);
    auto& cycleLabel = slot == 1 ? cycleLabelB : cycleLabelA;
    auto& cycleSizeEditor = getCycleSizeEditor (slot);
    auto& fileNameLabel = slot == 1 ? fileNameLabelB : fileNameLabelA;

    loadButton.setButtonText (slot == 1 ? "LOAD B" : "LOAD A");
    loadButton.setLookAndFeel (&editorLookAndFeel);
    loadButton.onClick = [this, slot] { openWavetableChooser (slot); };
    addAndMakeVisible (loadButton);

    cycleLabel.setText ("Cycle:", juce::dontSendNotification);
    cycleLabel.setColour (juce::Label::textColourId, blue);
    addAndMakeVisible (cycleLabel);

    // The look-and-feel comes first: a text editor colours text when it is inserted, so "2048" is blue like typed digits.
    cycleSizeEditor.setLookAndFeel (&editorLookAndFeel);
    cycleSizeEditor.setText ("2048", true);
    cycleSizeEditor.setInputRestrictions (6, "0123456789");
    addAndMakeVisible (cycleSizeEditor);

    fileNameLabel.setText ("No file loaded", juce::dontSendNotification);
    fileNameLabel.setColour (juce::Label::textColourId, juce::Colour (slot == 1 ? 0x886EC6FFu : 0x88FF6EC7u));
    fileNameLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (fileNameLabel);

    // A window opened on a processor that already holds a table names that table, not "No file loaded".
    showSlot (slot);
}

//==============================================================================
void TesselAudioProcessorEditor::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF120820), 0.0f, 0.0f, juce::Colour (0xFF051030), w, h, false));
    g.fillAll();

    g.setColour (juce::Colour (0x12000000));
    if (width > 0)
        for (int y = 0; y < height; y += 3)
            g.fillRect (0, y, width, 1);

    g.setGradientFill (juce::ColourGradient (pink, 0.0f, 0.0f, blue, w, 0.0f, false));
    g.fillRect (0, 0, width, 3);
    g.fillRect (0, height - 3, width, 3);

    g.setFont (juce::Font (22.0f));
    g.setGradientFill (juce::ColourGradient (pink, 18.0f, 14.0f, blue, 200.0f, 14.0f, false));
    g.drawText ("Vorzel", 18, 8, 280, 28, juce::Justification::centredLeft, true);

    for (const auto& section : layout::sections)
        drawPanel (g, section);

    g.setColour (juce::Colour (0x22FF6EC7));
    g.fillRect (12, 295, 840, 1);
    g.fillRect (12, 419, 840, 1);
}

void TesselAudioProcessorEditor::resized()
{
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].setBounds (layout::knobBounds (layout::knobs[i]));

    for (size_t i = 0; i < sectionLabels.size(); ++i)
        sectionLabels[i].setBounds (layout::sectionTitleBounds (layout::sections[i]));

    for (int i = 0; i < numToggles; ++i)
        getToggleButton (i).setBounds (layout::toggles[static_cast<size_t> (i)].bounds);

    presetNameLabel.setBounds (528, 9, 320, 26);
    subtitleLabel.setBounds (858, 13, 168, 18);
    loadPresetButton.setBounds (1034, 9, 64, 26);
    savePresetButton.setBounds (1104, 9, 64, 26);

    // Only the curve editors follow the editor's width.
    evoCurveEditorA.setBounds (866, 52, getWidth() - 878, 238);
    evoCurveEditorB.setBounds (866, 300, getWidth() - 878, 238);

    loadWavetableAButton.setBounds (12, 550, 84, 28);
    cycleLabelA.setBounds (104, 554, 40, 20);
    cycleSizeEditorA.setBounds (148, 550, 56, 28);
    fileNameLabelA.setBounds (212, 554, 372, 20);
    fileNameLabelB.setBounds (596, 554, 380, 20);
    cycleLabelB.setBounds (980, 554, 40, 20);
    cycleSizeEditorB.setBounds (1024, 550, 56, 28);
    loadWavetableBButton.setBounds (1084, 550, 84, 28);

    wavetableDisplayA.setBounds (12, 586, 572, 82);
    wavetableDisplayB.setBounds (596, 586, 572, 82);
}
