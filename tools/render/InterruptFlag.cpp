/*
 * Turns SIGINT and SIGTERM into a flag that stays set once raised and that callers poll.
 */
#include "tools/render/InterruptFlag.h"

#include <csignal>

namespace vorzel::render
{

namespace
{
// Of a type that a signal handler may portably write.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void noteInterrupt (int)
{
    interrupted = 1;
}
} // namespace

void catchInterrupts()
{
    std::signal (SIGINT, noteInterrupt);
    std::signal (SIGTERM, noteInterrupt);
}

bool interruptRequested() noexcept
{
    return interrupted != 0;
}

} // namespace vorzel::render
