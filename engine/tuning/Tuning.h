#pragma once

#include "engine/tuning/ReadResult.h"
#include "engine/tuning/TuningTable.h"

#include <juce_core/juce_core.h>

namespace vorzel
{

/** A tuning as a sound keeps it: the text of its Scala scale and, optionally, of its keyboard mapping, so it
    travels with the sound; their names for showing; and the key table worked out from them. */
struct Tuning
{
    juce::String scaleName; // the scale file's name without extension
    juce::String scaleText;
    juce::String mapName; // empty with the mapping
    juce::String mapText; // empty: no keyboard mapping

    TuningTable table;

    bool hasMapping() const noexcept { return mapText.isNotEmpty(); }

    /** The tuning of a scale text and an optional mapping text (empty for none), each read strictly; refused with
        the reason, prefixed by which of the two it concerns. */
    static ReadResult<Tuning> fromTexts (const juce::String& scaleName, const juce::String& scaleText,
                                         const juce::String& mapName, const juce::String& mapText);

    /** The same from files: a .scl file and, when mapFile is not the empty File, a .kbm file. */
    static ReadResult<Tuning> fromFiles (const juce::File& scaleFile, const juce::File& mapFile = {});

    bool operator== (const Tuning& other) const noexcept
    {
        return scaleName == other.scaleName && scaleText == other.scaleText && mapName == other.mapName
               && mapText == other.mapText && table == other.table;
    }
    bool operator!= (const Tuning& other) const noexcept { return ! (*this == other); }
};

} // namespace vorzel
