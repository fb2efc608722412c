#include "app/AppContent.h"

AppContent::AppContent (juce::AudioProcessor& processorToShow, juce::MidiKeyboardState& state, ComputerKeyboard& computerKeyboard,
                        bool keyboardVisible) :
    processor (processorToShow), editor (processorToShow.createEditorIfNeeded()), keyboardPanel (state, computerKeyboard)
{
    if (editor != nullptr)
    {
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);
    }
    addChildComponent (keyboardPanel);
    keyboardPanel.setVisible (keyboardVisible);
    fitToEditor();
}

AppContent::~AppContent()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}

void AppContent::setKeyboardVisible (bool shouldBeVisible)
{
    keyboardPanel.setVisible (shouldBeVisible);
    fitToEditor();
}

void AppContent::fitToEditor()
{
    const int width = editor != nullptr ? editor->getWidth() : 600;
    const int editorHeight = editor != nullptr ? editor->getHeight() : 0;
    setSize (width, editorHeight + (keyboardPanel.isVisible() ? KeyboardPanel::height : 0));
    resized();
}

void AppContent::resized()
{
    if (editor != nullptr)
        editor->setTopLeftPosition (0, 0);
    const int top = editor != nullptr ? editor->getHeight() : 0;
    keyboardPanel.setBounds (0, top, getWidth(), KeyboardPanel::height);
}

void AppContent::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        fitToEditor(); // a new zoom
}
