/*
 * Writes the play settings as one child element of a saved state and reads them back with strict
 * checks. Reading first counts the elements, then takes each number through plainWhole, and last
 * hands the tuning's texts to Tuning::fromTexts. The first problem found ends the reading with a
 * message for it, so settings come back complete or not at all.
 */
#include "engine/state/PlaySettingsElement.h"

namespace vorzel
{

namespace
{
// Counts direct children only; an element of that name nested deeper is not seen.
int countChildren (const juce::XmlElement& parent, const char* childTag)
{
    int count = 0;
    for (const auto* child : parent.getChildIterator())
        if (child->hasTagName (childTag))
            ++count;
    return count;
}

/** A whole number from lowest to highest written as plain digits (as the writer writes it); nothing otherwise. */
std::optional<int> plainWhole (const juce::String& text, int lowest, int highest)
{
    // The empty test is needed because containsOnly accepts an empty string. Three digits keep the
    // value at 999 or less, far from overflow; leading zeros pass, so "007" reads as 7.
    if (text.isEmpty() || text.length() > 3 || ! text.containsOnly ("0123456789"))
        return std::nullopt;
    const int value = text.getIntValue();
    return value >= lowest && value <= highest ? std::optional<int> (value) : std::nullopt;
}
} // namespace

std::unique_ptr<juce::XmlElement> PlaySettingsElement::create (const PlaySettings& settings)
{
    if (settings.isDefault())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> (tag);
    element->setAttribute ("sustainPedal", settings.sustainPedal ? 1 : 0);
    element->setAttribute ("pitchBendRange", settings.pitchBendRange);
    // Left out when off; read then falls back to "0" and gives the same setting.
    if (settings.bandLimited)
        element->setAttribute ("bandLimited", 1);
    if (settings.tuning.has_value())
    {
        auto* tuning = element->createNewChildElement (tuningTag);
        tuning->setAttribute ("scaleName", settings.tuning->scaleName);
        tuning->setAttribute ("scale", settings.tuning->scaleText);
        tuning->setAttribute ("mapName", settings.tuning->mapName);
        tuning->setAttribute ("keyboardMap", settings.tuning->mapText);
    }
    return element;
}

ReadResult<PlaySettings> PlaySettingsElement::read (const juce::XmlElement& state)
{
    using Result = ReadResult<PlaySettings>;

    PlaySettings settings;
    // Counted first because getChildByName returns the first match and would silently hide a
    // second one.
    const int count = countChildren (state, tag);
    if (count == 0)
        return Result::accept (settings); // a sound saved before these settings, or with all of them off
    if (count > 1)
        return Result::refuse ("the sound holds " + juce::String (count) + " sets of play settings");

    const auto& play = *state.getChildByName (tag);

    // The "0" stands in only for an absent attribute: one that is present but empty reaches
    // plainWhole as "" and is refused.
    const auto sustain = plainWhole (play.getStringAttribute ("sustainPedal", "0"), 0, 1);
    if (! sustain.has_value())
        return Result::refuse ("sustainPedal must be 0 or 1, not '" + play.getStringAttribute ("sustainPedal") + "'");
    settings.sustainPedal = *sustain == 1;

    const auto bendRange = plainWhole (play.getStringAttribute ("pitchBendRange", "0"), 0, PlaySettings::maxPitchBendRange);
    if (! bendRange.has_value())
        return Result::refuse ("pitchBendRange must be a whole number from 0 to " + juce::String (PlaySettings::maxPitchBendRange)
                               + ", not '" + play.getStringAttribute ("pitchBendRange") + "'");
    settings.pitchBendRange = *bendRange;

    const auto bandLimited = plainWhole (play.getStringAttribute ("bandLimited", "0"), 0, 1);
    if (! bandLimited.has_value())
        return Result::refuse ("bandLimited must be 0 or 1, not '" + play.getStringAttribute ("bandLimited") + "'");
    settings.bandLimited = *bandLimited == 1;

    const int tunings = countChildren (play, tuningTag);
    if (tunings > 1)
        return Result::refuse ("the play settings hold " + juce::String (tunings) + " tunings");
    // With at most one tuning, any surplus child is something else: a tuning and one other element
    // make 2 against 1.
    if (play.getNumChildElements() != tunings)
        return Result::refuse ("the play settings hold an element other than a tuning");

    if (const auto* tuning = play.getChildByName (tuningTag))
    {
        // The tuning is rebuilt from its stored texts, so it passes the checks in fromTexts at
        // each load; an absent attribute arrives there as an empty text.
        auto read = Tuning::fromTexts (tuning->getStringAttribute ("scaleName"), tuning->getStringAttribute ("scale"),
                                       tuning->getStringAttribute ("mapName"), tuning->getStringAttribute ("keyboardMap"));
        if (! read.ok())
            return Result::refuse ("tuning: " + read.error);
        settings.tuning = std::move (*read.value);
    }

    return Result::accept (std::move (settings));
}

} // namespace vorzel
