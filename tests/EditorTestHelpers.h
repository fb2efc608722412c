#pragma once

#include "editor/TesselAudioProcessorEditor.h"
#include "engine/TesselAudioProcessor.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace juce
{
// The framework's own message pump step (declared in its messaging code, not in a header).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vorzel::test
{

/** A zoom settings file that does not exist, so an editor opens at 100 % whatever the user keeps in theirs.
    Tests that choose a zoom keep their settings in a TempFolder instead. */
inline juce::File freshZoomSettings()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (uniqueTempName ("vorzel-zoom") + ".settings");
}

/** Runs every message waiting on the message queue (button clicks, async updates). */
inline void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Waits for the processor's background loads (wavetables, presets) and delivers their results, as the message
    loop would. */
inline void finishBackgroundLoads (TesselAudioProcessor& processor)
{
    for (int i = 0; i < 20000 && processor.hasLoadsInProgress(); ++i)
    {
        runPendingMessages();
        juce::Thread::sleep (1);
    }
    runPendingMessages();
    if (processor.hasLoadsInProgress())
        throw std::runtime_error ("a background load did not finish");
}

/** Clicks a button the way a mouse click does (the framework posts the click), then delivers it. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    runPendingMessages();
}

/** Paints a component and all its children into a software image of its size. */
inline juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** A mouse event at a position in the component's own coordinates, with modifier keys and a click count. */
inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y, juce::ModifierKeys mods = {}, int clicks = 1,
                                 juce::Time when = juce::Time::getCurrentTime())
{
    const juce::Point<float> position (x, y);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, when, position, when, clicks, false);
}

/** Presses the left button at (x, y0), drags straight up or down through the given heights and releases. */
inline void dragVertically (juce::Component& component, float x, float y0, std::initializer_list<float> heights,
                            juce::ModifierKeys mods = {})
{
    const auto held = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    component.mouseDown (mouseAt (component, x, y0, held));
    float y = y0;
    for (const float next : heights)
    {
        y = next;
        component.mouseDrag (mouseAt (component, x, y, held));
    }
    component.mouseUp (mouseAt (component, x, y, mods));
}

/** Expects each colour channel within `tolerance` of the expected colour. */
inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not near "
                                         << expected.toDisplayString (true);
}

/** Counts host notifications and gestures for one parameter index. */
struct HostNotificationCounter : juce::AudioProcessorListener
{
    explicit HostNotificationCounter (int index) : parameterIndex (index) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == parameterIndex)
        {
            ++changes;
            lastValue = value;
        }
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            ++gestures;
    }

    const int parameterIndex;
    int changes = 0;
    int gestures = 0;
    float lastValue = -1.0f;
};

/** Every component of type T inside root (root itself left out), depth first in child order. */
template <typename T> std::vector<T*> findAll (juce::Component& root)
{
    std::vector<T*> found;
    for (auto* child : root.getChildren())
    {
        if (auto* match = dynamic_cast<T*> (child))
            found.push_back (match);
        const auto inside = findAll<T> (*child);
        found.insert (found.end(), inside.begin(), inside.end());
    }
    return found;
}

/** The one component of type T inside root whose component ID, title or name is `key`, as a user or a screen reader
    tells the controls apart; throws when there is none or more than one. */
template <typename T> T& findControl (juce::Component& root, const juce::String& key)
{
    std::vector<T*> matches;
    for (auto* c : findAll<T> (root))
        if (c->getComponentID() == key || c->getTitle() == key || c->getName() == key)
            matches.push_back (c);
    if (matches.size() != 1)
        throw std::runtime_error (std::to_string (matches.size()) + " controls named " + key.toStdString());
    return *matches.front();
}

/** The one component of type T inside root; throws when there is none or more than one. */
template <typename T> T& findOnly (juce::Component& root)
{
    const auto all = findAll<T> (root);
    if (all.size() != 1)
        throw std::runtime_error (std::to_string (all.size()) + " components of the kind asked for");
    return *all.front();
}

/** The surface the editor lays its controls out on at the designed size. */
inline EditorSurface& surfaceOf (TesselAudioProcessorEditor& editor)
{
    return findOnly<EditorSurface> (editor);
}

/** A control's bounds in the surface's coordinates, those of the designed layout, however deep it sits. */
inline juce::Rectangle<int> surfaceBounds (const juce::Component& control)
{
    for (auto* parent = control.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* surface = dynamic_cast<EditorSurface*> (parent))
            return surface->getLocalArea (&control, control.getLocalBounds());
    throw std::runtime_error ("the control is not on an editor's surface");
}

/** The editor's knob bound to a parameter; throws when there is none. */
inline VorselKnob& knobFor (TesselAudioProcessorEditor& editor, const juce::String& parameterId)
{
    return findControl<VorselKnob> (editor, parameterId);
}

/** The editor's knobs in the layout's order. */
inline std::vector<VorselKnob*> allKnobs (TesselAudioProcessorEditor& editor)
{
    return findAll<VorselKnob> (editor);
}

/** The preset's name in the top bar. */
inline juce::Label& presetNameLabel (TesselAudioProcessorEditor& editor)
{
    return findControl<juce::Label> (editor, "presetName");
}

/** The top bar's toggles, by their captions in the layout's order. */
inline juce::TextButton& toggleButton (TesselAudioProcessorEditor& editor, int index)
{
    return findControl<juce::TextButton> (editor, layout::toggles.at (static_cast<size_t> (index)).text);
}

inline float rawValue (TesselAudioProcessor& p, const juce::String& id)
{
    return p.parameterState().getRawParameterValue (id)->load();
}

/** A processor with its editor open at the default zoom (its settings file a fresh one of its own). */
struct EditorFixture : ::testing::Test
{
    TesselAudioProcessor processor;
    TesselAudioProcessorEditor editor { processor, freshZoomSettings() };

    VorselKnob& knob (const juce::String& id) { return knobFor (editor, id); }
};

} // namespace vorzel::test
