#pragma once

namespace vorzel
{

/** 2 pi, as the engine's double arithmetic uses it. */
constexpr double twoPi = 6.283185307179586;

/** pi in double precision. */
constexpr double pi = 3.141592653589793;

/** 2 pi in single precision. */
constexpr float twoPiF = 6.2831855f;

} // namespace vorzel
