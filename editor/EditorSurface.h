#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorzel
{

/** The editor's drawing surface at its designed size of 1190 x 680: it paints the background, title, section panels
    and separators, and holds every control as its child. The editor zooms by scaling this surface as a whole, so
    every coordinate inside stays that of the design. Clicks on the bare background pass through to the editor, and
    Tab moves between the controls inside it. */
class EditorSurface : public juce::Component
{
public:
    EditorSurface();

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSurface)
};

} // namespace vorzel
