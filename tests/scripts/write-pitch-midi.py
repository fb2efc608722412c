#!/usr/bin/python3
"""Writes a Standard MIDI File of single notes, one at a time, for pitch checks.

Usage: write-pitch-midi.py OUT.mid [NOTE ...]   (default notes: 45 57 69 76 88, i.e. 110 Hz to 1318.5 Hz)

Each note lasts 0.8 s and is followed by 0.7 s of rest, so the 0.5 s release of one note has died away
before the next is measured. 120 beats per minute, 480 ticks per beat.
"""

import sys

import mido

TICKS_PER_BEAT = 480
TICKS_PER_SECOND = 2 * TICKS_PER_BEAT  # 120 bpm


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    notes = [int(n) for n in sys.argv[2:]] or [45, 57, 69, 76, 88]
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(120), time=0))
    rest = 0
    for note in notes:
        track.append(mido.Message("note_on", channel=0, note=note, velocity=100, time=rest))
        track.append(mido.Message("note_off", channel=0, note=note, velocity=0, time=int(0.8 * TICKS_PER_SECOND)))
        rest = int(0.7 * TICKS_PER_SECOND)
    track.append(mido.MetaMessage("end_of_track", time=rest))
    midi = mido.MidiFile(ticks_per_beat=TICKS_PER_BEAT)
    midi.tracks.append(track)
    midi.save(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
