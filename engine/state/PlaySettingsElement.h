#pragma once

#include "engine/play/PlaySettings.h"
#include "engine/tuning/ReadResult.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vorzel
{

/** The play settings inside a saved sound: one "Play" element after the parameter tree, written only when a
    setting differs from its default, so every sound without them is saved exactly as before and a document
    without one plays with all of them off.

        <Play sustainPedal="1" pitchBendRange="2">
          <Tuning scaleName="19-edo" scale="(the .scl text)" mapName="" keyboardMap="(the .kbm text, or empty)"/>
        </Play>

    Reading checks it as all outside input: at most one Play element holding at most one Tuning; sustainPedal "0"
    or "1", pitchBendRange a whole number from 0 to PlaySettings::maxPitchBendRange, each 0 when absent; the
    tuning's texts as strictly as the files they came from (size, pitches, finite ratios). */
class PlaySettingsElement
{
public:
    static constexpr const char* tag = "Play";
    static constexpr const char* tuningTag = "Tuning";

    /** The element for the settings, or nothing when all are at their defaults. */
    static std::unique_ptr<juce::XmlElement> create (const PlaySettings& settings);

    /** The settings a state element holds (the defaults when it has no Play element), or why they are refused. */
    static ReadResult<PlaySettings> read (const juce::XmlElement& state);
};

} // namespace vorzel
