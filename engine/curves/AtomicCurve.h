#pragma once

#include "engine/parameters/Parameters.h"

#include <array>
#include <atomic>

namespace vorzel
{

/** One evolution curve as the voices and the displays read it: 32 atomic points, point k at position k / 31. */
using AtomicCurve = std::array<std::atomic<float>, numCurvePoints>;

} // namespace vorzel
