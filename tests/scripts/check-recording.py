#!/usr/bin/python3
"""Checks a recording of the synth against the notes that were played into it.

Usage: check-recording.py RECORDING.wav SCHEDULE.json [--pitch-cents C] [--tail S]

- no NaN or Inf, peak below clipping, not silent while the notes play;
- with --pitch-cents: the strongest partial of each note (the wavetable's fundamental dominates) lies within C
  cents of the note's equal-tempered frequency (A4 = 440 Hz);
- silence (peak below -80 dBFS) from the last note-off plus the tail (S seconds, the plug-in's declared tail) to
  the end of the recording.
The recording is aligned to the schedule by its first sound, which is the first note-on.
Prints the figures measured and one PASS/FAIL line per check; exits non-zero on any failure.
"""

import argparse
import json
import sys

import numpy as np

from vorzel_media import FloatWav

SILENCE = 1.0e-4  # -80 dBFS
ONSET = 1.0e-3


def read_recording(path):
    """(samples as a float64 array [frames, channels], sample rate) of a 32-bit float WAV file."""
    wav = FloatWav(path)
    return np.array(wav.data, dtype=np.float64).T, wav.sample_rate


def strongest_frequency(x, rate, low=20.0, high=8000.0):
    """Frequency of the largest spectral peak, refined by a parabola through the log magnitudes."""
    window = np.hanning(len(x))
    size = 1 << int(np.ceil(np.log2(len(x) * 8)))
    spectrum = np.abs(np.fft.rfft((x - np.mean(x)) * window, size))
    bins = np.arange(len(spectrum)) * rate / size
    band = np.where((bins >= low) & (bins <= high))[0]
    k = band[np.argmax(spectrum[band])]
    a, b, c = np.log(spectrum[k - 1:k + 2] + 1e-30)
    offset = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
    return (k + offset) * rate / size


class Report:
    def __init__(self):
        self.failed = 0
        self.passed = 0

    def expect(self, ok, what):
        print(("PASS: " if ok else "FAIL: ") + what)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("recording")
    parser.add_argument("schedule")
    parser.add_argument("--pitch-cents", type=float, default=None)
    parser.add_argument("--tail", type=float, default=2.0)
    args = parser.parse_args()

    audio, rate = read_recording(args.recording)
    with open(args.schedule) as f:
        schedule = json.load(f)
    notes, last_off = schedule["notes"], schedule["last_off"]
    report = Report()
    print("recording %s: %d channels, %d Hz, %.2f s; %d notes, last note-off at %.2f s"
          % (args.recording, audio.shape[1], rate, len(audio) / rate, len(notes), last_off))

    finite = np.isfinite(audio)
    report.expect(audio.shape[1] == 2, "two channels recorded")
    report.expect(bool(finite.all()), "no NaN or Inf (%d non-finite samples)" % int((~finite).sum()))
    audio = np.where(finite, audio, 0.0)
    peak = float(np.max(np.abs(audio))) if audio.size else 0.0
    report.expect(peak < 0.99, "peak below clipping (%.4f, %.1f dBFS)" % (peak, 20 * np.log10(max(peak, 1e-12))))

    loud = np.where(np.max(np.abs(audio), axis=1) > ONSET)[0]
    if not report.expect(len(loud) > 0, "the recording is not silent"):
        return 1
    onset = loud[0]
    playing = audio[onset:onset + int(last_off * rate)]
    rms = float(np.sqrt(np.mean(playing ** 2)))
    print("first sound at %.3f s; rms while playing %.4f (%.1f dBFS)" % (onset / rate, rms, 20 * np.log10(rms)))
    report.expect(rms > 0.01, "sound while the notes play (rms above -40 dBFS)")

    if args.pitch_cents is not None:
        mono = audio.mean(axis=1)
        worst = 0.0
        for n in notes:
            a = onset + int((n["start"] + 0.15) * rate)
            b = onset + int((n["end"] - 0.05) * rate)
            if b - a < int(0.3 * rate):
                report.expect(False, "note %d is long enough to measure" % n["note"])
                continue
            expected = 440.0 * 2.0 ** ((n["note"] - 69) / 12.0)
            measured = strongest_frequency(mono[a:b], rate)
            cents = 1200.0 * np.log2(measured / expected)
            worst = max(worst, abs(cents))
            print("note %d: expected %.3f Hz, measured %.3f Hz, %+.2f cents" % (n["note"], expected, measured, cents))
            report.expect(abs(cents) <= args.pitch_cents,
                          "note %d within %.1f cents of %.2f Hz" % (n["note"], args.pitch_cents, expected))
        print("largest pitch error %.2f cents" % worst)

    quiet_from = onset + int((last_off + args.tail) * rate)
    after = audio[quiet_from:]
    if report.expect(len(after) >= int(0.5 * rate), "the recording runs at least 0.5 s past release and tail"):
        after_peak = float(np.max(np.abs(after)))
        report.expect(after_peak < SILENCE, "silence %.1f s after the last note-off (peak %.2e)"
                      % (args.tail, after_peak))

    print("%d passed, %d failed" % (report.passed, report.failed))
    return 0 if report.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
