#!/usr/bin/env python3
"""Writes the fixture of the Windows state check: two small wavetables and a host state written by the Linux build
(vorzel-render --save-preset, wrapped as the framework wraps host state) that names them by Linux paths in a folder
that exists only while this runs. The Windows build must restore the same sound from it.

Usage: make-linux-state.py <vorzel-render> <output folder>
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from vorzel_media import write_preset, write_wav16  # noqa: E402

tool, out = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="vorzel-linux-state-")
a, b = os.path.join(work, "table-a.wav"), os.path.join(work, "table-b.wav")
# A: four frames of 256 samples from a sine to a saw; B: two frames of 512 samples of pulses.
frames_a = [[(1 - f / 3) * math.sin(2 * math.pi * i / 256) + (f / 3) * (i / 128 - 1) for i in range(256)] for f in range(4)]
write_wav16(a, [[0.8 * x for frame in frames_a for x in frame]])
write_wav16(b, [[0.7 if (i % 512) < (128 if i < 512 else 320) else -0.7 for i in range(1024)]])
preset = os.path.join(work, "named.vorsl")
write_preset(preset, a, 256, b, 512, {"gain": 0.4, "filterFreq": 3000, "scanStyle": 2, "octaveB": -1})
saved = os.path.join(work, "saved.vorsl")
subprocess.run([tool, "--preset", preset, "--save-preset", saved], check=True)
with open(saved, "rb") as f:
    text = f.read()
os.makedirs(out, exist_ok=True)
with open(os.path.join(out, "linux-state.bin"), "wb") as f:
    f.write(b"VC2!" + struct.pack("<i", len(text)) + text + b"\0")
shutil.copyfile(a, os.path.join(out, "table-a.wav"))
shutil.copyfile(b, os.path.join(out, "table-b.wav"))
shutil.rmtree(work)
