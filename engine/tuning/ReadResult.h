#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

namespace vorzel
{

/** A value read from outside, or the one-line reason it was refused. */
template <typename T> struct ReadResult
{
    std::optional<T> value;
    juce::String error; // set exactly when there is no value

    static ReadResult accept (T v) { return { std::optional<T> (std::move (v)), {} }; }
    static ReadResult refuse (juce::String why) { return { std::nullopt, std::move (why) }; }

    bool ok() const noexcept { return value.has_value(); }
};

} // namespace vorzel
