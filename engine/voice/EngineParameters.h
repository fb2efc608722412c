#pragma once

#include "engine/parameters/Parameters.h"

#include <array>

namespace vorzel
{

/** The plain values of the named parameters as the engine reads them: taken once per block by the processor
    (or set directly by a test), so a value moved from another thread takes effect at the next block. */
struct EngineParameters
{
    std::array<float, numNamedParams> values {};

    float operator[] (Param p) const noexcept { return values[static_cast<size_t> (p)]; }
    float& operator[] (Param p) noexcept { return values[static_cast<size_t> (p)]; }

    /** Every parameter at the default of the parameter table. */
    static EngineParameters defaults() noexcept
    {
        EngineParameters e;
        for (const auto& row : namedParamSpecs())
            e[row.param] = row.defaultValue;
        return e;
    }
};

} // namespace vorzel
