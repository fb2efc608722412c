#pragma once

#include <tuple>

namespace vorzel
{

/** Tells whether a set of inputs differs from the set seen last time, and remembers it; the first call always
    does. Inputs compare with ==, so a NaN never matches and is always new. */
template <typename... Inputs> class InputsSeen
{
public:
    bool changed (const Inputs&... inputs) noexcept
    {
        const std::tuple<Inputs...> now { inputs... };
        if (valid && now == last)
            return false;
        last = now;
        valid = true;
        return true;
    }

private:
    std::tuple<Inputs...> last {};
    bool valid = false;
};

/** Remembers the last result of a pure function of its inputs, so a value that only changes when they change is
    worked out once. Every input the function reads is part of the key, so nothing has to be told to forget:
    results are exactly those of calling the function each time. */
template <typename T, typename... Inputs> class Memo
{
public:
    template <typename Function> T get (Inputs... inputs, Function&& compute)
    {
        if (seen.changed (inputs...))
            value = compute (inputs...);
        return value;
    }

private:
    InputsSeen<Inputs...> seen;
    T value {};
};

} // namespace vorzel
