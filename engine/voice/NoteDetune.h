#pragma once

namespace vorzel
{

/** Frequency of a MIDI note in Hz (A4 = 440). */
double noteFrequency (int note) noexcept;

/** Fixed per-note detune factor: up to +-uniDetune cents, a pure function of the note number. */
double noteDetune (int note, float uniDetune) noexcept;

} // namespace vorzel
