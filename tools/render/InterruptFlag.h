#pragma once

namespace vorzel::render
{

/** Catches SIGINT and SIGTERM so a render can stop between blocks and clean up after itself. */
void catchInterrupts();

/** True once SIGINT or SIGTERM has arrived after catchInterrupts(). */
bool interruptRequested() noexcept;

} // namespace vorzel::render
