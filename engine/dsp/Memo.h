#pragma once

namespace vorzel
{

/** Remembers the last result of a pure function of one float, so a value that only changes when its
    input changes is worked out once. Results are exactly those of calling the function each time. */
template <typename T> class Memo
{
public:
    template <typename Function> T get (float key, Function&& compute)
    {
        if (! valid || key != lastKey)
        {
            lastKey = key;
            value = compute (key);
            valid = true;
        }
        return value;
    }

    void invalidate() noexcept { valid = false; }

private:
    float lastKey = 0.0f;
    T value {};
    bool valid = false;
};

} // namespace vorzel
