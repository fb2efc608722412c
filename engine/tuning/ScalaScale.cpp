/*
 * Turns the text of a Scala scale into cents above the unison and works out the pitch of a degree
 * from them. Parsing is one pass over the comment-free lines: description, count, then that many
 * pitches, and the first problem ends it with a refusal. The unison is not stored, so degree k
 * sits at index k - 1 and the last entry doubles as the period. degreeCents divides by the number
 * of pitches and so relies on the parser refusing a scale without any.
 */
#include "engine/tuning/ScalaScale.h"

#include "engine/tuning/TuningText.h"

#include <cmath>

namespace vorzel
{

namespace
{
/** A whole number of 1 to 18 digits (so exactly an int64), above 0. */
std::optional<double> positiveWhole (const juce::String& digits)
{
    // The digits-only test turns away signs too, so "-3/2" is no pitch.
    if (digits.isEmpty() || digits.length() > 18 || ! digits.containsOnly ("0123456789"))
        return std::nullopt;
    const auto value = static_cast<double> (digits.getLargeIntValue());
    return value > 0.0 ? std::optional<double> (value) : std::nullopt;
}

/** Cents written with a decimal point: an optional sign, digits around one '.', at least one digit in all. */
std::optional<double> centsValue (const juce::String& word)
{
    // At most one sign is taken off here, and a minus is put back at the end. In "--3.5" the
    // second sign stays in the body and fails the character test.
    const auto body = word.startsWithChar ('-') || word.startsWithChar ('+') ? word.substring (1) : word;
    if (body.length() > 40 || ! body.containsOnly ("0123456789.") || body.indexOfChar ('.') != body.lastIndexOfChar ('.')
        || ! body.containsAnyOf ("0123456789"))
        return std::nullopt;

    const double value = body.getDoubleValue();
    if (! std::isfinite (value))
        return std::nullopt;
    return word.startsWithChar ('-') ? -value : value;
}
} // namespace

double ScalaScale::degreeCents (int degree) const noexcept
{
    const int n = size();
    int periods = degree / n;
    int step = degree % n;
    // Integer division rounds toward zero, so a negative degree can leave a negative remainder.
    // With 12 pitches, degree -1 gives periods 0 and step -1, corrected to step 11 one period
    // down: 1100 - 1200 = -100 cents in equal temperament.
    if (step < 0)
    {
        step += n;
        --periods;
    }
    const double within = step == 0 ? 0.0 : cents[static_cast<size_t> (step - 1)];
    return static_cast<double> (periods) * period() + within;
}

std::optional<double> ScalaScale::parsePitch (const juce::String& word)
{
    if (word.containsChar ('.'))
        return centsValue (word);

    // A lone whole number is a ratio over 1: "2" is 1200 cents, "3/2" about 701.955. In "3/2/1"
    // the denominator would be "2/1", which is refused.
    const int slash = word.indexOfChar ('/');
    const auto numerator = positiveWhole (slash < 0 ? word : word.substring (0, slash));
    const auto denominator = slash < 0 ? std::optional<double> (1.0) : positiveWhole (word.substring (slash + 1));
    if (! numerator.has_value() || ! denominator.has_value())
        return std::nullopt;

    const double cents = 1200.0 * std::log2 (*numerator / *denominator);
    return std::isfinite (cents) ? std::optional<double> (cents) : std::nullopt;
}

ReadResult<ScalaScale> ScalaScale::parse (const juce::String& text)
{
    using Result = ReadResult<ScalaScale>;
    if (const auto problem = checkTuningText (text); problem.isNotEmpty())
        return Result::refuse (problem);

    const auto lines = tuningLines (text);
    if (lines.empty())
        return Result::refuse ("no description line: this is not a Scala scale");

    ScalaScale scale;
    scale.description = lines.front().text.trim();

    size_t next = 1;
    // Used from the second line on: a blank first line is a valid description and must not be
    // skipped.
    const auto skipBlank = [&lines, &next]
    {
        while (next < lines.size() && lines[next].text.trim().isEmpty())
            ++next;
    };

    skipBlank();
    if (next >= lines.size())
        return Result::refuse ("no line with the number of pitches: this is not a Scala scale");

    // The line's number counts comment lines too, so a message points at the right line of the
    // file.
    const auto& countLine = lines[next++];
    const auto count = parseTuningCount (firstWord (countLine.text));
    if (! count.has_value() || *count < 1 || *count > maxPitches)
        return Result::refuse ("line " + juce::String (countLine.number)
                               + ": the number of pitches must be a whole number from 1 to " + juce::String (maxPitches)
                               + ", not '" + countLine.text.trim() + "'");

    for (int k = 0; k < *count; ++k)
    {
        skipBlank();
        if (next >= lines.size())
            return Result::refuse ("the scale says it has " + juce::String (*count) + " pitches but lists " + juce::String (k));

        const auto& line = lines[next++];
        const auto pitch = parsePitch (firstWord (line.text));
        if (! pitch.has_value())
            return Result::refuse ("line " + juce::String (line.number) + ": '" + firstWord (line.text)
                                   + "' is no pitch (cents such as 100.0, or a ratio such as 3/2)");
        scale.cents.push_back (*pitch);
    }

    skipBlank();
    if (next < lines.size())
        return Result::refuse ("line " + juce::String (lines[next].number) + ": more pitches than the " + juce::String (*count)
                               + " the scale says it has");

    // Written as a negation so that a NaN would be refused as well. The pitches before the last
    // may come in any order, but a period of 0, as from a final "1/1", would put all repeats on
    // the same pitches.
    if (! (scale.period() > 0.0))
        return Result::refuse ("the last pitch, the period the scale repeats at, must lie above the unison (it is "
                               + juce::String (scale.period()) + " cents)");

    return Result::accept (std::move (scale));
}

} // namespace vorzel
