#!/usr/bin/env python3
"""Sounds that travel, through vorzel-render: a factory preset whose table paths name a folder that does not exist
renders bit for bit like the original (the tables are found in the library by name); a preset written with
--save-preset renders bit for bit the same once its table files are deleted (the tables are kept inside it); a table
found nowhere is reported in one warning line. Prints the saved preset's size and the time the tool took.

Usage: render_travel.py <vorzel-render> <factory library folder>
"""

import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vorzel_media import Checks, run, write_midi  # noqa: E402

TOOL, LIBRARY = sys.argv[1], sys.argv[2]
checks = Checks()
work = tempfile.mkdtemp(prefix="vorzel-render-travel-")
midi = os.path.join(work, "chord.mid")
write_midi(midi, [[(0, bytes([0x90, n, 100])) for n in (57, 64, 69)] + [(960, bytes([0x80, n, 0])) for n in (57, 64, 69)]])


def render(preset, name):
    out = os.path.join(work, name + ".wav")
    result = run(TOOL, "--preset", preset, "--midi", midi, "--out", out, "--tail", 1.0, "--quiet")
    checks.expect(result.returncode == 0, f"{name}: rendered (status {result.returncode} {result.stderr.strip()})")
    with open(out, "rb") as f:
        return f.read(), result.stderr


def with_paths(source, target, path_a, path_b):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r'pathA="[^"]*"', lambda _: f'pathA="{path_a}"', text, count=1)
    text = re.sub(r'pathB="[^"]*"', lambda _: f'pathB="{path_b}"', text, count=1)
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


def table_paths(preset):
    with open(preset, encoding="utf-8") as f:
        text = f.read()
    return re.search(r'pathA="([^"]*)"', text).group(1), re.search(r'pathB="([^"]*)"', text).group(1)


original = os.path.join(LIBRARY, "Presets", "Pads", "Glass Choir.vorsl")
if not os.path.isfile(original):
    original = sorted(os.path.join(r, f) for r, _, fs in os.walk(os.path.join(LIBRARY, "Presets")) for f in fs
                      if f.endswith(".vorsl"))[0]
reference, _ = render(original, "original")
path_a, path_b = table_paths(original)

# 1. The library moved: the paths name a folder that is not there.
moved = os.path.join(work, "moved.vorsl")
with_paths(original, moved, "/no/such/folder/Wavetables/" + os.path.basename(path_a),
           "C:\\Program Files\\Vorzel\\Factory\\Wavetables\\" + os.path.basename(path_b))
audio, stderr = render(moved, "moved")
checks.expect(audio == reference, "a factory preset with its tables' folder gone renders bit for bit as the original")
checks.expect("warning" not in stderr, f"nothing is reported missing ({stderr.strip()})")

# 2. A preset that keeps its tables: tables under names the library does not have, then deleted.
own_a, own_b = os.path.join(work, "travel-table-a.wav"), os.path.join(work, "travel-table-b.wav")
shutil.copyfile(path_a, own_a)
shutil.copyfile(path_b, own_b)
named = os.path.join(work, "named.vorsl")
with_paths(original, named, own_a, own_b)
saved = os.path.join(work, "saved.vorsl")
start = time.monotonic()
result = run(TOOL, "--preset", named, "--set", "gain=0.4", "--save-preset", saved)
seconds = time.monotonic() - start
checks.expect(result.returncode == 0 and os.path.isfile(saved),
              f"--save-preset wrote the preset (status {result.returncode} {result.stderr.strip()})")
print(f"saved preset: {os.path.getsize(saved)} bytes, written by the tool in {seconds:.2f} s")
with_tables, _ = render(saved, "saved-with-files")
os.remove(own_a)
os.remove(own_b)
without_tables, stderr = render(saved, "saved-without-files")
checks.expect(with_tables == without_tables, "a saved preset renders bit for bit the same after its table files are deleted")
checks.expect(with_tables != reference, "--set took effect in the saved preset")
checks.expect("warning" not in stderr, f"nothing is reported missing ({stderr.strip()})")

# 3. Found nowhere: one warning line that names the table.
lost = os.path.join(work, "lost.vorsl")
with_paths(named, lost, "/no/such/folder/zz-unknown-table.wav", own_b)
_, stderr = render(lost, "lost")
warnings = [line for line in stderr.splitlines() if "warning" in line]
checks.expect(len(warnings) == 1 and "zz-unknown-table.wav" in warnings[0] and "travel-table-b.wav" in warnings[0],
              f"one warning line names both missing tables ({stderr.strip()})")

shutil.rmtree(work)
sys.exit(checks.finish())
