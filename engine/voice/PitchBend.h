#pragma once

namespace vorzel
{

/** The pitch wheel's resting position: 14 bits, 0 to 16383, centre 8192. */
constexpr int pitchWheelCentre = 8192;

/** Semitones a pitch wheel position bends by for a range: +range at 16383, -range at 0, nothing at the centre;
    each side scaled on its own (up by 8191 steps, down by 8192), in double. */
double pitchBendSemitones (int wheelPosition, int rangeSemitones) noexcept;

/** The frequency factor of a bend, 2^(semitones / 12); exactly 1 when it bends by nothing (range 0 or the
    wheel at its centre), so an unbent voice keeps its exact frequency. */
double pitchBendMultiplier (int wheelPosition, int rangeSemitones) noexcept;

} // namespace vorzel
