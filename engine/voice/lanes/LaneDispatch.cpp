/*
 * Keeps the compiler runtime's AVX2 answer in a function-local static; other compilers and
 * architectures get false.
 */
#include "engine/voice/lanes/LaneDispatch.h"

namespace vorzel
{

bool processorHasAvx2() noexcept
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    static const bool has = __builtin_cpu_supports ("avx2");
    return has;
#else
    return false;
#endif
}

} // namespace vorzel
