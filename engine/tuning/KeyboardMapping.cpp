/*
 * Turns the text of a Scala keyboard mapping into a checked KeyboardMapping, and answers how many
 * cents of a scale a given key sounds at. Parsing fills a local mapping and hands it over only
 * after every check has passed; the first problem found ends it with a message for the user. The
 * lookup relies on those checks, since it divides by the pattern size and indexes the degree list
 * without reporting errors.
 */
#include "engine/tuning/KeyboardMapping.h"

#include "engine/tuning/TuningText.h"

#include <cmath>
#include <iterator>

namespace vorzel
{

namespace
{
constexpr int maxDegree = 1023;
constexpr double maxReferenceHz = 100000.0;

/** A plain decimal number: digits with at most one '.', at least one digit; no sign, no exponent. */
std::optional<double> plainNumber (const juce::String& word)
{
    // The last test refuses a lone ".", which the character and single-point tests let through.
    if (word.isEmpty() || word.length() > 40 || ! word.containsOnly ("0123456789.")
        || word.indexOfChar ('.') != word.lastIndexOfChar ('.') || ! word.containsAnyOf ("0123456789"))
        return std::nullopt;
    const double value = word.getDoubleValue();
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}
} // namespace

// Yields nothing for a key that stays silent: one outside firstKey to lastKey (unless
// wholeKeyboard lifts that limit), or one whose pattern entry is unmapped or absent. The reference
// key and frequency play no part here.
std::optional<double> KeyboardMapping::centsOf (int key, const ScalaScale& scale, bool wholeKeyboard) const noexcept
{
    if (! wholeKeyboard && (key < firstKey || key > lastKey))
        return std::nullopt;

    const int offset = key - middleKey;
    // An empty pattern maps keys straight to degrees, one per key from the middle key; returning
    // here also keeps the divisions below from dividing by zero.
    if (size == 0)
        return scale.degreeCents (offset);

    int repeats = offset / size;
    int index = offset % size;
    // C++ division rounds toward zero, so keys below the middle key need a step down to a whole
    // repeat. With size 12 and middle key 60, key 47 has offset -13, giving repeats -1 and index
    // -1, corrected to repeats -2 and index 11.
    if (index < 0)
    {
        index += size;
        --repeats;
    }
    // The list may be shorter than the pattern, as parse accepts a mapping with trailing entries
    // left out; those keys play nothing.
    if (static_cast<size_t> (index) >= degrees.size() || degrees[static_cast<size_t> (index)] == unmapped)
        return std::nullopt;

    return static_cast<double> (repeats) * scale.degreeCents (octaveDegree)
           + scale.degreeCents (degrees[static_cast<size_t> (index)]);
}

ReadResult<KeyboardMapping> KeyboardMapping::parse (const juce::String& text)
{
    using Result = ReadResult<KeyboardMapping>;
    if (const auto problem = checkTuningText (text); problem.isNotEmpty())
        return Result::refuse (problem);

    std::vector<TuningLine> lines;
    // Blank lines are dropped so that fields can be found by position, while each kept line still
    // carries its own number for the messages.
    for (auto& line : tuningLines (text))
        if (line.text.trim().isNotEmpty())
            lines.push_back (std::move (line));

    static constexpr const char* fieldNames[] = { "the size of the pattern",
                                                  "the first key",
                                                  "the last key",
                                                  "the middle key",
                                                  "the reference key",
                                                  "the reference frequency",
                                                  "the degree the pattern repeats at" };
    constexpr size_t numFields = std::size (fieldNames);
    // Past this check the fixed field indexes are valid. With three lines present, the message
    // names entry 3, the middle key.
    if (lines.size() < numFields)
        return Result::refuse ("the mapping ends before " + juce::String (fieldNames[lines.size()])
                               + ": this is not a Scala keyboard mapping");

    const auto wholeField = [&lines] (size_t field, int lowest, int highest, int& destination) -> juce::String
    {
        const auto word = firstWord (lines[field].text);
        const auto value = parseTuningCount (word);
        if (! value.has_value() || *value < lowest || *value > highest)
            return "line " + juce::String (lines[field].number) + ": " + fieldNames[field] + " must be a whole number from "
                   + juce::String (lowest) + " to " + juce::String (highest) + ", not '" + word + "'";
        destination = *value;
        return {};
    };

    KeyboardMapping map;
    // All six fields are read before the loop starts, and the earliest error in the list is the
    // one reported. Field 5 is left out because the frequency may have a decimal point.
    for (const auto& error : { wholeField (0, 0, maxSize, map.size), wholeField (1, 0, 127, map.firstKey),
                               wholeField (2, 0, 127, map.lastKey), wholeField (3, 0, 127, map.middleKey),
                               wholeField (4, 0, 127, map.referenceKey), wholeField (6, 0, maxDegree, map.octaveDegree) })
        if (error.isNotEmpty())
            return Result::refuse (error);

    if (map.firstKey > map.lastKey)
        return Result::refuse ("line " + juce::String (lines[2].number) + ": the last key (" + juce::String (map.lastKey)
                               + ") lies below the first (" + juce::String (map.firstKey) + ")");

    const auto hzWord = firstWord (lines[5].text);
    const auto hz = plainNumber (hzWord);
    // Zero passes plainNumber, so it is refused here.
    if (! hz.has_value() || ! (*hz > 0.0) || *hz > maxReferenceHz)
        return Result::refuse ("line " + juce::String (lines[5].number)
                               + ": the reference frequency must be a number of Hz above 0 and at most "
                               + juce::String (static_cast<int> (maxReferenceHz)) + ", not '" + hzWord + "'");
    map.referenceHz = *hz;

    for (size_t i = numFields; i < lines.size(); ++i)
    {
        const auto word = firstWord (lines[i].text);
        // Checked before the entry is read, so even an "x" too many is refused, and a pattern of
        // size 0 accepts no entries.
        if (static_cast<int> (map.degrees.size()) >= map.size)
            return Result::refuse ("line " + juce::String (lines[i].number) + ": more entries than the " + juce::String (map.size)
                                   + " keys of the pattern");

        if (word == "x" || word == "X")
        {
            map.degrees.push_back (unmapped);
            continue;
        }
        const auto degree = parseTuningCount (word);
        if (! degree.has_value() || *degree > maxDegree)
            return Result::refuse ("line " + juce::String (lines[i].number) + ": '" + word
                                   + "' is no scale degree (a whole number from 0 to " + juce::String (maxDegree)
                                   + ", or x for a key that plays nothing)");
        map.degrees.push_back (*degree);
    }

    return Result::accept (std::move (map));
}

} // namespace vorzel
