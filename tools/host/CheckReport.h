#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

namespace vorzel::host
{
/** Prints one line per check ("PASS: ..." or "FAIL: ...") and counts the outcomes. */
class CheckReport
{
public:
    /** Records one check; returns `ok` so callers can stop early when a later check depends on it. */
    bool expect (bool ok, const juce::String& what)
    {
        std::cout << (ok ? "PASS: " : "FAIL: ") << what << std::endl;
        (ok ? passed : failed) += 1;
        return ok;
    }

    /** A line that is not a check: figures measured along the way. */
    static void note (const juce::String& text) { std::cout << "  " << text << std::endl; }

    int numPassed() const noexcept { return passed; }
    int numFailed() const noexcept { return failed; }

private:
    int passed = 0;
    int failed = 0;
};
} // namespace vorzel::host
