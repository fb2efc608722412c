/*
 * Builds a complete tuning from a scale and an optional keyboard mapping. Files are decoded to
 * text first and then take the same route as texts: names checked, scale parsed, mapping parsed,
 * key table built, with the first refusal ending it. The Tuning is filled in after the last of
 * these steps has succeeded, so a caller gets a whole one or a reason.
 */
#include "engine/tuning/Tuning.h"

#include "engine/tuning/TuningText.h"

namespace vorzel
{

namespace
{
/** Names are shown and saved: one line of printable text, of a sensible length. */
juce::String checkName (const juce::String& name)
{
    if (name.length() > 256)
        return "its name is longer than 256 characters";
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c < 32 || c == 127)
            return "its name holds a control character";
    }
    return {};
}
} // namespace

ReadResult<Tuning> Tuning::fromTexts (const juce::String& scaleName, const juce::String& scaleText, const juce::String& mapName,
                                      const juce::String& mapText)
{
    using Result = ReadResult<Tuning>;

    // Names are checked first because the refusals further down quote them.
    if (const auto problem = checkName (scaleName); problem.isNotEmpty())
        return Result::refuse ("scale: " + problem);
    if (const auto problem = checkName (mapName); problem.isNotEmpty())
        return Result::refuse ("keyboard mapping: " + problem);

    const auto scale = ScalaScale::parse (scaleText);
    if (! scale.ok())
        return Result::refuse ("scale '" + scaleName + "': " + scale.error);

    std::optional<KeyboardMapping> mapping;
    // Empty text means no mapping; text made of blanks alone still goes to the mapping reader.
    if (mapText.isNotEmpty())
    {
        auto parsed = KeyboardMapping::parse (mapText);
        if (! parsed.ok())
            return Result::refuse ("keyboard mapping '" + mapName + "': " + parsed.error);
        mapping = std::move (*parsed.value);
    }

    const auto table = TuningTable::build (*scale.value, mapping);
    if (! table.ok())
        return Result::refuse ("scale '" + scaleName + "'" + (mapping.has_value() ? " with '" + mapName + "'" : juce::String())
                               + ": " + table.error);

    Tuning tuning;
    tuning.scaleName = scaleName;
    tuning.scaleText = scaleText;
    // A name given without a mapping text is dropped, so it cannot make two otherwise equal
    // tunings compare as different.
    tuning.mapName = mapping.has_value() ? mapName : juce::String();
    tuning.mapText = mapText;
    tuning.table = *table.value;
    return Result::accept (std::move (tuning));
}

ReadResult<Tuning> Tuning::fromFiles (const juce::File& scaleFile, const juce::File& mapFile)
{
    const auto scaleText = readTuningFile (scaleFile);
    if (! scaleText.ok())
        return ReadResult<Tuning>::refuse ("scale: " + scaleText.error);

    juce::String mapText;
    if (mapFile != juce::File())
    {
        const auto read = readTuningFile (mapFile);
        if (! read.ok())
            return ReadResult<Tuning>::refuse ("keyboard mapping: " + read.error);
        mapText = *read.value;
        // fromTexts takes empty text as no mapping at all, so without this test an empty mapping
        // file would be ignored silently.
        if (mapText.trim().isEmpty())
            return ReadResult<Tuning>::refuse ("keyboard mapping: '" + mapFile.getFileName() + "' is empty");
    }

    return fromTexts (scaleFile.getFileNameWithoutExtension(), *scaleText.value,
                      mapFile != juce::File() ? mapFile.getFileNameWithoutExtension() : juce::String(), mapText);
}

} // namespace vorzel
