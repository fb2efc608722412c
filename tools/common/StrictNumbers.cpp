/*
 * Parses numbers with strtoll and strtod, accepting a result only when the parser consumed the
 * whole text and stayed in range.
 */
#include "tools/common/StrictNumbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vorzel::tools
{

std::optional<juce::int64> parseWholeNumber (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    // strtoll would skip leading whitespace itself, so " 5" must be refused here.
    if (utf8.empty() || std::isspace (static_cast<unsigned char> (utf8.front())))
        return std::nullopt;

    // strtoll sets errno on overflow but never resets it to zero.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll (utf8.c_str(), &end, 10);
    if (errno != 0 || end != utf8.c_str() + utf8.size())
        return std::nullopt;

    return static_cast<juce::int64> (value);
}

std::optional<double> parseFiniteNumber (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    if (utf8.empty() || std::isspace (static_cast<unsigned char> (utf8.front())))
        return std::nullopt;

    // strtod also takes hexadecimal, "nan" and "inf"; only plain decimal notation is meant here.
    if (! text.containsOnly ("0123456789+-.eE"))
        return std::nullopt;

    errno = 0;
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    // "1e999" overflows to infinity with ERANGE; "1e5e" leaves end at the second e.
    if (errno == ERANGE || end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

} // namespace vorzel::tools
