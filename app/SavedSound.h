#pragma once

#include <juce_core/juce_core.h>

namespace vorzel::savedsound
{

/** The key under which the framework's standalone holder keeps the processor's state in the app's settings. */
constexpr const char* key = "filterState";
/** Where a saved sound that would not be restored is kept: this key, or this key followed by 2, 3, ... */
constexpr const char* setAsideKey = "filterStateUnreadable";

/** Why a saved sound would not be restored: it cannot be decoded (the framework's holder would believe the byte count
    in front of it, and "-1.AAAA" aborted every start), or it decodes but the processor refuses it (a value out of
    range, a broken tuning, two parameter trees). Empty when it would be restored. */
juce::String refusalOf (const juce::String& saved);

/** Before the holder reads the settings: a saved sound that would not be restored is moved under its own key (the
    first of setAsideKey, setAsideKey + "2", ... that is free or already holds the same text, so nothing kept earlier
    is overwritten) and the saved sound is emptied, so the app starts as without one instead of saving a new sound
    over it at quit. Returns the one line that says so, or nothing when nothing was moved. */
juce::String setAsideIfRefused (juce::PropertySet& settings);

} // namespace vorzel::savedsound
