#pragma once

#include <juce_core/juce_core.h>

namespace vorzel
{

/** The user's Documents folder, without creating it; an empty File when it cannot be found. */
juce::File getUserDocumentsFolder();

/** The user's home (profile) folder, without creating it; an empty File when it cannot be found. */
juce::File getUserProfileFolder();

} // namespace vorzel
