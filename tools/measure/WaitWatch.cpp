/*
 * Measures how often the calling thread gives up the processor, as the difference between two
 * kernel readings, so construction and waits() belong on the same thread.
 */
#include "tools/measure/WaitWatch.h"

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace vorzel::measure
{

namespace
{
long voluntarySwitchesSoFar() noexcept
{
#if defined(__linux__)
    rusage usage {};
    // RUSAGE_THREAD keeps the switches of the process's other threads out of the count.
    if (getrusage (RUSAGE_THREAD, &usage) == 0)
        return usage.ru_nvcsw;
#endif
    return 0;
}
} // namespace

WaitWatch::WaitWatch() noexcept : switchesAtStart (voluntarySwitchesSoFar()) {}

long WaitWatch::waits() const noexcept
{
    return voluntarySwitchesSoFar() - switchesAtStart;
}

bool WaitWatch::countsWaits() noexcept
{
#if defined(__linux__)
    return true;
#else
    return false;
#endif
}

} // namespace vorzel::measure
