#!/usr/bin/python3
"""Checks the recording of the app played from its keyboards against what was played.

Usage: check-keyboard-recording.py RECORDING.wav SCHEDULE.txt

SCHEDULE holds one line per thing played, "<how> <note or none> <on> <off>" with times in seconds from the first
press. The recording is aligned by its first sound, which is the first press. Checks: every sample finite and below
clipping; each played note sounding at its pitch (the strongest partial within 15 cents of the note, A4 = 440 Hz);
where a key was typed into a text field ("none"), near silence (at least 30 dB below the notes).
"""

import importlib.util
import os
import sys

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_recording", os.path.join(here, "check-recording.py"))
check_recording = importlib.util.module_from_spec(spec)
sys.path.insert(0, here)
spec.loader.exec_module(check_recording)

PITCH_CENTS = 15.0
ONSET = 1.0e-3


def main():
    audio, rate = check_recording.read_recording(sys.argv[1])
    played = []
    with open(sys.argv[2]) as f:
        for line in f:
            how, note, on, off = line.split()
            played.append((how, None if note == "none" else int(note), float(on), float(off)))
    report = check_recording.Report()
    print("recording: %d channels, %d Hz, %.2f s; %d things played" % (audio.shape[1], rate, len(audio) / rate, len(played)))

    finite = np.isfinite(audio)
    report.expect(bool(finite.all()), "no NaN or Inf")
    audio = np.where(finite, audio, 0.0)
    peak = float(np.max(np.abs(audio)))
    report.expect(peak < 0.99, "peak below clipping (%.3f)" % peak)
    loud = np.where(np.max(np.abs(audio), axis=1) > ONSET)[0]
    if not report.expect(len(loud) > 0, "the first key press sounds"):
        return 1
    onset = loud[0]
    print("first sound %.3f s into the recording" % (onset / rate))
    mono = audio.mean(axis=1)

    def span(on, off):
        a = onset + int((on + 0.2) * rate)
        b = onset + int((off - 0.05) * rate)
        return mono[a:b] if b - a > int(0.3 * rate) and b <= len(mono) else None

    note_levels = []
    for how, note, on, off in played:
        part = span(on, off)
        if not report.expect(part is not None, "%s %s: recorded long enough to measure" % (how, note or "")):
            continue
        if note is None:
            continue
        expected = 440.0 * 2.0 ** ((note - 69) / 12.0)
        measured = check_recording.strongest_frequency(part, rate)
        cents = 1200.0 * np.log2(measured / expected)
        level = float(np.sqrt(np.mean(part ** 2)))
        note_levels.append(level)
        print("%s note %d: expected %.2f Hz, measured %.2f Hz (%+.1f cents), rms %.4f" % (how, note, expected, measured, cents, level))
        report.expect(abs(cents) <= PITCH_CENTS, "%s note %d within %.0f cents" % (how, note, PITCH_CENTS))

    for how, note, on, off in played:
        part = span(on, off)
        if note is None and part is not None and note_levels:
            level = float(np.sqrt(np.mean(part ** 2)))
            ratio = 20 * np.log10(max(level, 1e-12) / min(note_levels))
            report.expect(ratio < -30.0, "a note key typed into a text field plays nothing (%.1f dB below the notes)" % ratio)

    print("%d passed, %d failed" % (report.passed, report.failed))
    return 0 if report.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
