#!/usr/bin/env python3
"""vorzel-render's play settings as a player hears them: without options, pitch bend and the sustain pedal change no
sample; --pitch-bend-range 2 moves a held C4 up a whole tone with a full bend; --sustain-pedal keeps a note released
under the pedal sounding until the pedal goes up; a 19-step Scala scale puts the key above C4 63.16 cents higher,
while a 12-step one plays exactly the untuned pitches; --band-limited plays a saw's C7 at its pitch and level with
far less between its harmonics; broken tuning files are refused in one line; and the settings travel in a saved
preset."""

import math
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vorzel_media import Checks, FloatWav, run, sine_cycle, tempo_event, write_midi, write_preset, write_wav16  # noqa: E402

TOOL = sys.argv[1]
RATE = 44100
checks = Checks()
work = tempfile.mkdtemp(prefix="vorzel-render-play-")


def path(name):
    return os.path.join(work, name)


def render(midi, out, *options):
    result = run(TOOL, "--preset", preset, "--midi", midi, "--out", out, "--tail", 1.0, *options)
    checks.expect(result.returncode == 0, f"render {os.path.basename(out)} {' '.join(map(str, options))}: exit 0 "
                                          f"({result.stderr.strip()})")
    return FloatWav(out).data[0] if result.returncode == 0 else []


def window(samples, start_s, end_s):
    return samples[int(start_s * RATE):int(end_s * RATE)]


def pitch(samples, start_s, end_s):
    """Frequency from upward zero crossings, interpolated between samples."""
    x = window(samples, start_s, end_s)
    ups = [i - 1 + x[i - 1] / (x[i - 1] - x[i]) for i in range(1, len(x)) if x[i - 1] <= 0.0 < x[i]]
    return (len(ups) - 1) * RATE / (ups[-1] - ups[0]) if len(ups) > 1 else 0.0


def rms(samples, start_s, end_s):
    x = window(samples, start_s, end_s)
    return math.sqrt(sum(v * v for v in x) / max(1, len(x)))


def cents(low, high):
    return 1200.0 * math.log2(high / low) if low > 0 and high > 0 else float("nan")


# One sine cycle of 2048 samples: note 69 plays 440 Hz. Quick envelopes, no effects.
table = path("sine.wav")
write_wav16(table, [sine_cycle(2048)])
preset = path("sine.vorsl")
write_preset(preset, table, 2048, table, 2048,
             {"attack": 0.005, "attack2": 0.005, "sustain": 1.0, "sustain2": 1.0, "release": 0.1, "release2": 0.1})

# At 120 bpm and 480 ticks a beat, 960 ticks are a second. C4 from 0.1 s to 1.0 s; the wheel fully up at 0.5 s;
# the pedal down at 0.8 s and up at 1.6 s. The plain phrase has controller 1 (ignored) where the other has bend and
# pedal, so both end at the same time.
def phrase(controls):
    bend_up = b"\xe0\x7f\x7f" if controls else b"\xb0\x01\x10"
    down = b"\xb0\x40\x7f" if controls else b"\xb0\x01\x20"
    up = b"\xb0\x40\x00" if controls else b"\xb0\x01\x30"
    return [[(0, tempo_event(500000))],
            [(96, b"\x90\x3c\x64"), (480, bend_up), (768, down), (960, b"\x80\x3c\x40"), (1536, up)]]


with_controls, plain = path("controls.mid"), path("plain.mid")
write_midi(with_controls, phrase(True))
write_midi(plain, phrase(False))

# --------------------------------------------------------------------------------------------- no options
a = render(with_controls, path("controls.wav"))
b = render(plain, path("plain.wav"))
checks.expect(len(a) > 0 and open(path("controls.wav"), "rb").read() == open(path("plain.wav"), "rb").read(),
              "no option: pitch bend and the sustain pedal change no byte of the output")
checks.expect(rms(a, 1.25, 1.5) < 0.01 * rms(a, 0.6, 0.9), "no option: the note ends at its note-off, pedal or not")

# --------------------------------------------------------------------------------------------- pitch bend
bent = render(with_controls, path("bent.wav"), "--pitch-bend-range", 2)
before, after = pitch(bent, 0.2, 0.48), pitch(bent, 0.55, 0.95)
checks.expect(abs(before - 261.626) < 0.2, f"--pitch-bend-range 2: C4 at 261.63 Hz before the bend (got {before:.3f})")
checks.expect(abs(cents(before, after) - 200.0) < 1.0,
              f"--pitch-bend-range 2: a full bend moves it a whole tone, 200 cents (got {cents(before, after):.2f})")
checks.expect(abs(after - 293.665) < 0.3, f"--pitch-bend-range 2: D4 at 293.66 Hz (got {after:.3f})")

# --------------------------------------------------------------------------------------------- sustain pedal
held = render(with_controls, path("held.wav"), "--sustain-pedal")
level = rms(held, 0.6, 0.9)
checks.expect(rms(held, 1.25, 1.5) > 0.9 * level,
              f"--sustain-pedal: released under the pedal, the note keeps sounding ({rms(held, 1.25, 1.5):.4f} of {level:.4f})")
checks.expect(rms(held, 1.9, 2.2) < 0.01 * level, "--sustain-pedal: it ends once the pedal goes up")
checks.expect(rms(held, 1.25, 1.5) > 100 * rms(a, 1.25, 1.5), "--sustain-pedal: unlike without the option")

# --------------------------------------------------------------------------------------------- tuning
steps = path("steps.mid")
write_midi(steps, [[(0, tempo_event(500000))],
                   [(96, b"\x90\x3c\x64"), (576, b"\x80\x3c\x40"), (672, b"\x90\x3d\x64"), (1152, b"\x80\x3d\x40")]])
with open(path("19-edo.scl"), "w") as f:
    f.write("! 19-edo.scl\n!\n19 equal steps to the octave\n 19\n!\n")
    f.write("".join(f" {1200.0 * k / 19:.6f}\n" for k in range(1, 20)))
with open(path("12-edo.scl"), "w") as f:
    f.write("! 12-edo.scl\n12 equal steps\n12\n" + "".join(f"{100.0 * k:.1f}\n" for k in range(1, 12)) + "2/1\n")

untuned = render(steps, path("untuned.wav"))
tuned = render(steps, path("tuned19.wav"), "--tuning", path("19-edo.scl"))
c4, above = pitch(tuned, 0.2, 0.55), pitch(tuned, 0.8, 1.15)
checks.expect(abs(c4 - 261.626) < 0.2, f"--tuning 19-edo.scl: middle C stays 261.63 Hz (got {c4:.3f})")
checks.expect(abs(cents(c4, above) - 63.16) < 0.5,
              f"--tuning 19-edo.scl: the key above C4 is 63.16 cents higher (got {cents(c4, above):.2f})")
render(steps, path("tuned12.wav"), "--tuning", path("12-edo.scl"))
checks.expect(open(path("tuned12.wav"), "rb").read() == open(path("untuned.wav"), "rb").read(),
              "--tuning 12-edo.scl: exactly the untuned output")

with open(path("a432.kbm"), "w") as f:
    f.write("! A4 at 432 Hz, key after key\n0\n0\n127\n60\n69\n432.0\n19\n")
mapped = render(steps, path("mapped.wav"), "--tuning", path("19-edo.scl"), "--keyboard-map", path("a432.kbm"))
expected_c4 = 432.0 * 2 ** (-9 / 19)
checks.expect(abs(pitch(mapped, 0.2, 0.55) - expected_c4) < 0.2,
              f"--keyboard-map: A4 (9 steps above C4) at 432 Hz puts C4 at {expected_c4:.2f} Hz "
              f"(got {pitch(mapped, 0.2, 0.55):.3f})")

# --------------------------------------------------------------------------------------------- bad input
with open(path("broken.scl"), "w") as f:
    f.write("broken\n3\n100.0\nthree hundred\n")
with open(path("broken.kbm"), "w") as f:
    f.write("12\n0\n")
for options, expected in [
        (("--tuning", path("broken.scl")), "line 4: 'three' is no pitch"),
        (("--tuning", path("missing.scl")), "is not a file"),
        (("--tuning", path("19-edo.scl"), "--keyboard-map", path("broken.kbm")), "keyboard mapping 'broken'"),
        (("--keyboard-map", path("a432.kbm")), "--keyboard-map needs --tuning"),
        (("--pitch-bend-range", 25), "--pitch-bend-range must be a whole number from 0 to 24"),
        (("--pitch-bend-range", "two"), "--pitch-bend-range must be a whole number"),
]:
    out = path("refused.wav")
    result = run(TOOL, "--preset", preset, "--midi", steps, "--out", out, *options)
    lines = result.stderr.strip().splitlines()
    checks.expect(result.returncode == 1 and len(lines) == 1 and expected in lines[0] and not os.path.exists(out),
                  f"refused with exit 1 and one line naming the fault: {' '.join(map(str, options))} "
                  f"(got {result.returncode}: {result.stderr.strip()})")

# --------------------------------------------------------------------------------------------- band-limited playback
def between_harmonics_db(samples, f0):
    """The energy a least-squares fit of the harmonics below half the rate leaves over, against the energy it fits."""
    count = int(RATE / 2 / f0)
    basis = [[1.0] * len(samples)]
    for h in range(1, count + 1):
        w = 2 * math.pi * h * f0 / RATE
        basis.append([math.cos(w * n) for n in range(len(samples))])
        basis.append([math.sin(w * n) for n in range(len(samples))])
    size = len(basis)
    normal = [[sum(a * b for a, b in zip(basis[i], basis[j])) for j in range(size)] for i in range(size)]
    right = [sum(a * b for a, b in zip(basis[i], samples)) for i in range(size)]
    for col in range(size):  # Gaussian elimination with partial pivoting
        pivot = max(range(col, size), key=lambda r: abs(normal[r][col]))
        normal[col], normal[pivot], right[col], right[pivot] = normal[pivot], normal[col], right[pivot], right[col]
        for r in range(col + 1, size):
            factor = normal[r][col] / normal[col][col]
            normal[r] = [x - factor * y for x, y in zip(normal[r], normal[col])]
            right[r] -= factor * right[col]
    coefficients = [0.0] * size
    for r in reversed(range(size)):
        coefficients[r] = (right[r] - sum(normal[r][c] * coefficients[c] for c in range(r + 1, size))) / normal[r][r]
    fitted = [sum(coefficients[k] * basis[k][n] for k in range(size)) for n in range(len(samples))]
    rest = sum((x - y) ** 2 for x, y in zip(samples, fitted))
    return 10 * math.log10(rest / sum(y * y for y in fitted))


saw = path("saw.wav")
write_wav16(saw, [[1.0 - 2.0 * i / 2048 for i in range(2048)]])
saw_preset = path("saw.vorsl")
write_preset(saw_preset, saw, 2048, saw, 2048, {"attack": 0.005, "attack2": 0.005, "sustain": 1.0, "sustain2": 1.0})
c7 = path("c7.mid")
write_midi(c7, [[(0, tempo_event(500000))], [(96, b"\x90\x60\x64"), (960, b"\x80\x60\x40")]])
results = {}
for name, options in (("exact", ()), ("band-limited", ("--band-limited",))):
    result = run(TOOL, "--preset", saw_preset, "--midi", c7, "--out", path(name + ".wav"), "--tail", 0.5, *options)
    checks.expect(result.returncode == 0, f"{name} C7: exit 0 ({result.stderr.strip()})")
    results[name] = window(FloatWav(path(name + ".wav")).data[0], 0.4, 0.5) if result.returncode == 0 else []
if all(results.values()):
    f0 = 440.0 * 2 ** (27 / 12)
    exact_db, clean_db = (between_harmonics_db(results[k], f0) for k in ("exact", "band-limited"))
    checks.expect(exact_db > -30.0 and clean_db < exact_db - 40.0,
                  f"--band-limited: C7 of a saw leaves {clean_db:.1f} dB between its harmonics (exact {exact_db:.1f} dB)")
    checks.expect(abs(pitch(results["band-limited"], 0.0, 0.1) - f0) < 1.0 and
                  abs(20 * math.log10(rms(results["band-limited"], 0.0, 0.1) / rms(results["exact"], 0.0, 0.1))) < 1.0,
                  "--band-limited: the same pitch and level")

# --------------------------------------------------------------------------------------------- a saved preset
saved = path("saved.vorsl")
result = run(TOOL, "--preset", preset, "--save-preset", saved, "--sustain-pedal", "--pitch-bend-range", 2,
             "--band-limited", "--tuning", path("19-edo.scl"), "--keyboard-map", path("a432.kbm"))
checks.expect(result.returncode == 0, f"--save-preset with play settings: exit 0 ({result.stderr.strip()})")
text = open(saved, encoding="utf-8").read()
checks.expect('<Play sustainPedal="1" pitchBendRange="2" bandLimited="1">' in text and "19 equal steps to the octave" in text,
              "the saved preset holds the play settings and the scale's text")
direct = render(with_controls, path("direct.wav"), "--sustain-pedal", "--pitch-bend-range", 2, "--band-limited",
                "--tuning", path("19-edo.scl"), "--keyboard-map", path("a432.kbm"))
again = run(TOOL, "--preset", saved, "--midi", with_controls, "--out", path("from-saved.wav"), "--tail", 1.0)
checks.expect(again.returncode == 0 and open(path("direct.wav"), "rb").read() == open(path("from-saved.wav"), "rb").read(),
              "the saved preset plays exactly as the options did")

shutil.rmtree(work)
checks.finish()
