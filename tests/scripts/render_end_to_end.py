#!/usr/bin/env python3
"""End-to-end checks of vorzel-render: a MIDI file and a preset naming wavetables written here go in, and the
WAV file that comes out is checked for length, placement of the note, pitch, decay and reproducibility."""

import math
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vorzel_media import (Checks, FloatWav, MidiFacts, files_in, first_nonzero, peak, run, sine_cycle,  # noqa: E402
                          tempo_event, write_midi, write_preset, write_wav16, zero_crossing_frequency)

TOOL = sys.argv[1]
TAIL = 3.0
checks = Checks()
work = tempfile.mkdtemp(prefix="vorzel-render-e2e-")

# One sine cycle of 2048 samples as a one-frame table in both slots: note 69 plays at 440 Hz.
sine = os.path.join(work, "sine.wav")
write_wav16(sine, [sine_cycle(2048)])
preset = os.path.join(work, "sine.vorsl")
write_preset(preset, sine, 2048, sine, 2048, {"release": 0.05, "release2": 0.05, "reverbWet": 0.3})

# Track 0: tempo map (120 bpm, then 240 bpm from tick 480). Track 1: note 69 on and off, then a text event
# that must not lengthen the render. Track 2: a controller after the note-off, the last playable event.
midi = os.path.join(work, "phrase.mid")
write_midi(midi, [
    [(0, tempo_event(500000)), (0, b"\xff\x58\x04\x04\x02\x18\x08"), (480, tempo_event(250000))],
    [(500, b"\x90\x45\x64"), (1400, b"\x80\x45\x40"), (4000, b"\xff\x01\x04late")],
    [(1600, b"\xb1\x07\x64")],
])
facts = MidiFacts(midi)

for rate, block in [(44100, 512), (48000, 128)]:
    label = f"{rate} Hz, block {block}"
    out = os.path.join(work, f"out-{rate}-{block}.wav")
    result = run(TOOL, "--preset", preset, "--midi", midi, "--out", out,
                 "--sample-rate", rate, "--block-size", block, "--tail", TAIL)
    checks.expect(result.returncode == 0, f"{label}: exit status 0 (got {result.returncode}: {result.stderr.strip()})")
    checks.expect(result.stderr == "", f"{label}: nothing on stderr when it is not a terminal")
    if result.returncode != 0:
        continue
    wav = FloatWav(out)
    left, right = wav.data[0], wav.data[1]

    note_on = facts.note_on_positions(rate)[0]
    note_off = math.floor(facts.seconds_at(1400) * rate + 0.5)
    expected_frames = math.floor(facts.seconds_at(1600) * rate + 0.5) + math.ceil(TAIL * rate)
    checks.expect(expected_frames == facts.render_length(rate, TAIL), f"{label}: the text event does not count")
    checks.expect((wav.channels, wav.sample_rate, wav.frames) == (2, rate, expected_frames),
                  f"{label}: 2 channels, {rate} Hz, {expected_frames} frames (got {wav.channels}, "
                  f"{wav.sample_rate}, {wav.frames})")

    block_start = note_on // block * block
    checks.expect(peak(left[:block_start]) == 0.0 and peak(right[:block_start]) == 0.0,
                  f"{label}: exact silence before the block holding the note-on (sample {block_start})")
    onset = first_nonzero(left)
    checks.expect(onset is not None and block_start <= onset < block_start + 3,
                  f"{label}: sound starts with that block, not at the event's own sample {note_on} (first at {onset})")

    held = left[note_on + rate // 10: note_off - rate // 100]
    frequency = zero_crossing_frequency(held, rate)
    checks.expect(abs(frequency - 440.0) < 440.0 * 0.005, f"{label}: note 69 sounds at 440 Hz (measured {frequency:.2f})")
    checks.expect(peak(held) > 0.05, f"{label}: the held note is clearly audible (peak {peak(held):.3f})")

    last_half_second = left[-rate // 2:] + right[-rate // 2:]
    checks.expect(peak(last_half_second) < 1e-4,
                  f"{label}: silent again once release and reverb have died away (peak {peak(last_half_second):.2e})")

    again = os.path.join(work, f"again-{rate}-{block}.wav")
    run(TOOL, "--preset", preset, "--midi", midi, "--out", again,
        "--sample-rate", rate, "--block-size", block, "--tail", TAIL)
    checks.expect(open(out, "rb").read() == open(again, "rb").read(), f"{label}: the same command gives the same bytes")

checks.expect([f for f in files_in(work) if f.startswith(".")] == [], "no temporary files left beside the outputs")

# Extras: wavetables and parameters from the command line, over a preset that names no wavetable.
bare = os.path.join(work, "bare.vorsl")
write_preset(bare, params={"release": 0.05, "release2": 0.05})
silent_out = os.path.join(work, "silent.wav")
result = run(TOOL, "--preset", bare, "--midi", midi, "--out", silent_out, "--tail", 0.5)
checks.expect(result.returncode == 0 and "warning" in result.stderr and peak(FloatWav(silent_out).data[0]) == 0.0,
              "a preset without wavetables renders silence and says so")

octave_out = os.path.join(work, "octave.wav")
result = run(TOOL, "--preset", bare, "--midi", midi, "--out", octave_out, "--tail", 0.5,
             "--wavetable-a", sine, "--cycle-a", 2048, "--wavetable-b", sine, "--cycle-b", 2048,
             "--set", "octaveA=1", "--set=octaveB=1")
checks.expect(result.returncode == 0 and result.stderr == "", f"extras accepted ({result.stderr.strip()})")
if result.returncode == 0:
    wav = FloatWav(octave_out)
    on = facts.note_on_positions(44100)[0]
    frequency = zero_crossing_frequency(wav.data[0][on + 4410: on + 20000], 44100)
    checks.expect(abs(frequency - 880.0) < 880.0 * 0.005, f"--set octaveA=1 octaveB=1 sounds at 880 Hz ({frequency:.2f})")


def stderr_on_terminal(*args):
    """Runs the tool with stderr on a pseudo terminal and returns what it wrote there."""
    leader, follower = pty.openpty()
    process = subprocess.Popen([TOOL, *map(str, args)], stdout=subprocess.DEVNULL, stderr=follower)
    os.close(follower)
    captured = b""
    while True:
        ready, _, _ = select.select([leader], [], [], 60)
        if not ready:
            break
        try:
            chunk = os.read(leader, 4096)
        except OSError:  # the terminal closes when the tool exits
            break
        if not chunk:
            break
        captured += chunk
    process.wait(timeout=60)
    os.close(leader)
    return process.returncode, captured.decode(errors="replace")


code, shown = stderr_on_terminal("--preset", preset, "--midi", midi, "--out", os.path.join(work, "tty.wav"))
checks.expect(code == 0 and "100%" in shown and "[" in shown, f"a progress bar on a terminal ({shown[-60:]!r})")
code, shown = stderr_on_terminal("--preset", preset, "--midi", midi, "--out", os.path.join(work, "tty.wav"), "--quiet")
checks.expect(code == 0 and shown == "", f"--quiet keeps the terminal clear ({shown!r})")

help_result = run(TOOL, "--help")
checks.expect(help_result.returncode == 0 and "--preset" in help_result.stdout and "--tail" in help_result.stdout,
              "--help prints the usage on stdout")

shutil.rmtree(work)
checks.finish()
