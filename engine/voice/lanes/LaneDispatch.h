#pragma once

namespace vorzel
{

/** Whether the processor (and the system, which must save its wider registers) runs AVX2 code: the AVX2 lanes
    are compiled for it and used only where it is there. Asked once. */
bool processorHasAvx2() noexcept;

} // namespace vorzel
