#!/usr/bin/env python3
"""Every factory preset through vorzel-render on the same short phrase, a four-note chord (C4 E4 G4 B4) at velocity
100 held for two seconds: the output must be finite, must sound (not near-silent) and must not clip (peak at most
-1 dBFS); the presets' loudness must lie within one window, so that switching between them keeps the level.

Usage: factory_presets_render.py <vorzel-render> <factory library folder>
Prints one line of figures per preset, then the range of peaks and loudness over all of them.
"""

import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vorzel_media import Checks, FloatWav, run, write_midi  # noqa: E402

TOOL, LIBRARY = sys.argv[1], sys.argv[2]
RATE = 48000
CHORD = (60, 64, 67, 71)
VELOCITY = 100
HOLD_TICKS = 1920  # two seconds at the default 120 bpm and 480 ticks per quarter
TAIL = 2.5

PEAK_LIMIT_DB = -1.0
# Loudness: the RMS of the loudest 400 ms, which is fair to slow pads and short plucks alike.
LOUDNESS_WINDOW = 0.4
LOUDNESS_RANGE_DB = (-27.0, -12.0)

checks = Checks()
work = tempfile.mkdtemp(prefix="vorzel-factory-render-")


def db(x):
    return 20.0 * math.log10(max(x, 1e-12))


def loudness(left, right):
    window = int(LOUDNESS_WINDOW * RATE)
    step = window // 4
    energies = [l * l + r * r for l, r in zip(left, right)]
    running = [0.0]
    for e in energies:
        running.append(running[-1] + e)
    best = max((running[i + window] - running[i] for i in range(0, len(energies) - window, step)), default=0.0)
    return math.sqrt(best / (2 * window))


chord = os.path.join(work, "chord.mid")
write_midi(chord, [[(0, bytes([0x90, n, VELOCITY])) for n in CHORD]
                   + [(HOLD_TICKS, bytes([0x80, n, 0])) for n in CHORD]])

presets = sorted(os.path.join(root, f) for root, _, files in os.walk(os.path.join(LIBRARY, "Presets"))
                 for f in files if f.endswith(".vorsl"))
checks.expect(len(presets) >= 24, f"the library holds at least 24 presets (found {len(presets)})")

peaks, levels = [], []
for preset in presets:
    name = os.path.relpath(preset, os.path.join(LIBRARY, "Presets"))[:-len(".vorsl")]
    out = os.path.join(work, "out.wav")
    result = run(TOOL, "--preset", preset, "--midi", chord, "--out", out, "--sample-rate", RATE, "--tail", TAIL, "--quiet")
    if not checks.expect(result.returncode == 0, f"{name}: rendered (status {result.returncode} {result.stderr.strip()})"):
        continue
    left, right = FloatWav(out).data
    finite = all(math.isfinite(x) for x in left) and all(math.isfinite(x) for x in right)
    if not checks.expect(finite, f"{name}: every sample finite"):
        continue
    p = max(max(map(abs, left)), max(map(abs, right)))
    level = loudness(left, right)
    peaks.append(p)
    levels.append(level)
    print(f"     {name:28s} peak {db(p):6.1f} dBFS   loudness {db(level):6.1f} dBFS")
    checks.expect(db(p) <= PEAK_LIMIT_DB, f"{name}: peak at most {PEAK_LIMIT_DB} dBFS")
    checks.expect(LOUDNESS_RANGE_DB[0] <= db(level) <= LOUDNESS_RANGE_DB[1],
                  f"{name}: loudness within {LOUDNESS_RANGE_DB[0]} .. {LOUDNESS_RANGE_DB[1]} dBFS")

if peaks:
    print(f"peaks {db(min(peaks)):.1f} .. {db(max(peaks)):.1f} dBFS; loudness {db(min(levels)):.1f} .. "
          f"{db(max(levels)):.1f} dBFS over {len(peaks)} presets")
for f in os.listdir(work):
    os.remove(os.path.join(work, f))
os.rmdir(work)
checks.finish()
