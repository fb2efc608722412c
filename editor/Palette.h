#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's and the app's colours, each named once: the accent runs from pink to blue, violet draws outlines, and
    the panels fade from plum into night. */
namespace vorzel::palette
{
inline const juce::Colour pink { 0xFFFF6EC7 };
inline const juce::Colour blue { 0xFF6EC6FF };
inline const juce::Colour violet { 0xFF6040A0 };
inline const juce::Colour plum { 0xFF0D0520 };
inline const juce::Colour night { 0xFF051030 };
} // namespace vorzel::palette
