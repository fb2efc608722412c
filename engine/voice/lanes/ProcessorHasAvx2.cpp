#include "engine/voice/RenderVoices.h"

namespace vorzel
{

namespace
{
bool detectAvx2() noexcept
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    __builtin_cpu_init(); // this may run before the library's own initialisers
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

// Asked when the program loads, so that the audio thread never waits on a first-use guard.
const bool hasAvx2 = detectAvx2();
} // namespace

bool processorHasAvx2() noexcept
{
    return hasAvx2;
}

} // namespace vorzel
