#!/usr/bin/env python3
"""vorzel-render on real material: a General MIDI file from Debian's openttd-openmsx (several tracks, drums on
channel 10) played through a preset naming single-cycle wavetables from Debian's lmms-common (odd cycle
lengths, 16-bit, stereo). Usage: render_real_material.py TOOL MIDI_FILE WAVETABLE_A WAVETABLE_B"""

import math
import os
import shutil
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vorzel_media import Checks, FloatWav, MidiFacts, peak, run, write_midi, write_preset  # noqa: E402

TOOL, MIDI, TABLE_A, TABLE_B = sys.argv[1:5]
RATE, TAIL = 22050, 3.0
checks = Checks()

for needed in (MIDI, TABLE_A, TABLE_B):
    if not os.path.isfile(needed):
        print(f"FAIL {needed} is missing: run scripts/install-deps.sh (openttd-openmsx, lmms-common)")
        raise SystemExit(1)


def cycle_length(path):
    with wave.open(path) as w:
        return w.getnframes(), w.getnchannels(), w.getsampwidth()


work = tempfile.mkdtemp(prefix="vorzel-render-real-")
cycle_a, channels_a, width_a = cycle_length(TABLE_A)
cycle_b, channels_b, width_b = cycle_length(TABLE_B)
checks.expect(cycle_a % 2 == 1 and cycle_b % 2 == 1 and channels_a == channels_b == 2 and width_a == width_b == 2,
              f"the wavetables are 16-bit stereo single cycles of odd length ({cycle_a}, {cycle_b})")
preset = os.path.join(work, "lmms.vorsl")
write_preset(preset, TABLE_A, cycle_a, TABLE_B, cycle_b, {"reverbWet": 0.2, "release": 0.3, "release2": 0.3})

facts = MidiFacts(MIDI)
checks.expect(len(facts.tracks) > 1 and 9 in facts.channels_used(),
              f"{os.path.basename(MIDI)} has {len(facts.tracks)} tracks and drums on channel 10")

out = os.path.join(work, "song.wav")
result = run(TOOL, "--preset", preset, "--midi", MIDI, "--out", out, "--sample-rate", RATE, "--tail", TAIL)
checks.expect(result.returncode == 0 and result.stderr == "", f"renders ({result.returncode}: {result.stderr.strip()})")
if result.returncode == 0:
    wav = FloatWav(out)
    expected = facts.render_length(RATE, TAIL)
    checks.expect((wav.channels, wav.sample_rate, wav.frames) == (2, RATE, expected),
                  f"2 channels at {RATE} Hz, {expected} frames as the file's tempo map gives ({wav.frames})")
    samples = wav.data[0] + wav.data[1]
    checks.expect(all(math.isfinite(x) for x in samples), "every sample is a finite number")
    first_block = facts.note_on_positions(RATE)[0] // 512 * 512
    checks.expect(peak(wav.data[0][:first_block]) == 0.0, f"silent before the first note's block ({first_block})")
    seconds = [peak(wav.data[0][s:s + RATE]) for s in range(first_block, expected - int(TAIL * RATE), RATE)]
    audible = sum(1 for p in seconds if p > 0.01)
    checks.expect(audible >= 0.9 * len(seconds), f"sound in {audible} of the {len(seconds)} seconds the song plays")
    checks.expect(max(seconds) < 1.0, f"the soft clip keeps the full song below 1.0 (peak {max(seconds):.3f})")
    end = wav.data[0][-RATE // 2:] + wav.data[1][-RATE // 2:]
    checks.expect(peak(end) < 1e-3, f"down by 60 dB at the end of the tail (peak {peak(end):.2e})")

# The odd-length real cycle plays at the note's pitch: note 69 is 440 Hz whatever the cycle length.
note = os.path.join(work, "a4.mid")
write_midi(note, [[(0, b"\x90\x45\x64"), (960, b"\x80\x45\x40")]])
out = os.path.join(work, "a4.wav")
result = run(TOOL, "--preset", preset, "--midi", note, "--out", out, "--sample-rate", 44100, "--tail", 0.1)
if checks.expect(result.returncode == 0, "renders one note through the same preset"):
    x = FloatWav(out).data[0][11025:11025 + 4096]

    def correlation(lag):
        return sum(x[i] * x[i + lag] for i in range(len(x) - 300))

    scores = {lag: correlation(lag) for lag in range(60, 300)}
    best = max(scores, key=scores.get)
    checks.expect(abs(44100 / best - 440.0) < 440.0 * 0.01, f"period {best} samples = {44100 / best:.1f} Hz, note 69")

shutil.rmtree(work)
checks.finish()
