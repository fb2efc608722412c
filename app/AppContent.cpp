/*
 * Stacks the editor above the keyboard panel and takes its own size from the editor's. A new
 * editor size arrives through componentMovedOrResized; fitToEditor then works out the total height
 * and has resized place both children. Without an editor, the designed width and a scale of 1 are
 * used.
 */
#include "app/AppContent.h"

#include "editor/EditorLayout.h"

namespace vorzel
{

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
    // The order matters: listening stops first so that no callback arrives during the teardown,
    // and the processor lets go of the editor before it is deleted, as the editor's destructor
    // expects.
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

float AppContent::keyboardScale() const
{
    // The keyboard zooms with the editor: drawn at the editor's designed width, scaled to its present one.
    return editor != nullptr ? static_cast<float> (editor->getWidth()) / static_cast<float> (layout::editorWidth) : 1.0f;
}

void AppContent::fitToEditor()
{
    const int width = editor != nullptr ? editor->getWidth() : layout::editorWidth;
    const int editorHeight = editor != nullptr ? editor->getHeight() : 0;
    const int keyboardHeight = juce::roundToInt (KeyboardPanel::height * keyboardScale());
    setSize (width, editorHeight + (keyboardPanel.isVisible() ? keyboardHeight : 0));
    // setSize calls resized only when the size really changes; this call places the children in
    // the other case too.
    resized();
}

void AppContent::resized()
{
    if (editor != nullptr)
        editor->setTopLeftPosition (0, 0);
    const float scale = keyboardScale();
    const int top = editor != nullptr ? editor->getHeight() : 0;
    keyboardPanel.setTransform (juce::AffineTransform::scale (scale));
    // Bounds are given before the transform, so the top is divided by the scale: under an editor
    // 900 high at scale 1.5, y is 600, which the transform brings back to 900.
    keyboardPanel.setBounds (0, juce::roundToInt (static_cast<float> (top) / scale), layout::editorWidth, KeyboardPanel::height);
}

void AppContent::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        fitToEditor(); // a new zoom
}

} // namespace vorzel
