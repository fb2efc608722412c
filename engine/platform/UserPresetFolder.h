#pragma once

#include <juce_core/juce_core.h>

/** The user's own presets: the "Vorsel Presets" folder in their Documents folder. */
namespace vorzel::userpresets
{

constexpr const char* folderName = "Vorsel Presets";

/** "Vorsel Presets" in `documents`, whether or not it exists (nothing is created); an empty File when `documents` is
    empty. */
juce::File folderIn (const juce::File& documents);

/** The user's presets folder in their own Documents folder; an empty File when there is no Documents folder. */
juce::File userFolder();

/** Where LOAD's chooser opens: the presets folder in `documents` when it exists, else `documents` itself (an empty
    File when `documents` is empty). */
juce::File folderForLoading (const juce::File& documents);

/** Where SAVE's chooser opens: the presets folder in `documents`, created when `documents` exists and the folder does
    not; `documents` itself when the folder cannot be made (and an empty File when `documents` is empty). */
juce::File folderForSaving (const juce::File& documents);

} // namespace vorzel::userpresets
