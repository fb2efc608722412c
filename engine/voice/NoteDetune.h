#pragma once

namespace vorzel
{

/** Frequency of a MIDI note in Hz (A4 = 440). */
double noteFrequency (int note) noexcept;

/** Fixed per-note detune factor: up to +-uniDetune cents, a pure function of the note number. */
double noteDetune (int note, float uniDetune) noexcept;

/** Remembers noteDetune for one voice until its note or the unison detune changes. */
struct NoteDetuneCache
{
    double get (int note, float uniDetune) noexcept
    {
        if (! valid || note != lastNote || uniDetune != lastUniDetune)
        {
            lastNote = note;
            lastUniDetune = uniDetune;
            factor = noteDetune (note, uniDetune);
            valid = true;
        }
        return factor;
    }

    int lastNote = 0;
    float lastUniDetune = 0.0f;
    double factor = 1.0;
    bool valid = false;
};

} // namespace vorzel
