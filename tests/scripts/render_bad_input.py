#!/usr/bin/env python3
"""vorzel-render refuses bad input with one line on stderr and a defined exit status, and never leaves an
output file behind (a file that was already there stays as it was)."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vorzel_media import (Checks, FloatWav, peak, run, sine_cycle, tempo_event, write_midi, write_preset,  # noqa: E402
                          write_wav16)

TOOL = sys.argv[1]
checks = Checks()
work = tempfile.mkdtemp(prefix="vorzel-render-bad-")


def path(name):
    return os.path.join(work, name)


sine = path("sine.wav")
write_wav16(sine, [sine_cycle(2048)])
preset = path("good.vorsl")
write_preset(preset, sine, 2048, sine, 2048)
midi = path("good.mid")
write_midi(midi, [[(0, b"\x90\x45\x64"), (240, b"\x80\x45\x40")]])

os.mkdir(path("a-folder"))
with open(path("notes.txt"), "w") as f:
    f.write("these are not MIDI events\n")
with open(path("truncated.mid"), "wb") as f:
    f.write(open(midi, "rb").read()[:20])
# Quarter notes of 16.7 s at one tick per quarter and the longest delta a file can hold: ~142 years.
write_midi(path("endless.mid"), [[(0, tempo_event(0xFFFFFF)), (0x0FFFFFFF, b"\x90\x45\x64")]], ppq=1)
# A time division of 0 ticks per quarter: no timing at all (taken as seconds, the 100-tick gap lasted 100 s).
write_midi(path("division-zero.mid"), [[(0, b"\x90\x45\x64"), (100, b"\x80\x45\x40")]], ppq=0)
with open(path("plain-file"), "w") as f:
    f.write("a file, not a folder")
write_preset(path("whole.vorsl"), sine, 2048, sine, 2048, {"release": 0.05, "gain": 0.5})
with open(path("broken.vorsl"), "w") as f:  # a preset cut off halfway through its parameters
    whole = open(path("whole.vorsl")).read()
    f.write(whole[:len(whole) * 3 // 4])
write_preset(path("wrong-tag.vorsl"), sine, 2048, tag="vorzelstate")
# One note 23.9 hours in (at 120 quarter notes a minute, one tick a quarter): a few dozen bytes that asked for a
# 30 GB WAV file.
write_midi(path("late-note.mid"), [[(172080, b"\x90\x45\x64"), (172081, b"\x80\x45\x40")]], ppq=1)
# Beyond the reading ceilings: 4097 tracks, 1,000,001 events, 32 MB and a byte.
write_midi(path("many-tracks.mid"), [[] for _ in range(4097)])
pairs = b"\x00\x90\x3c\x64" + b"\x00\x3c\x00\x00\x3c\x64" * 499999 + b"\x00\x3c\x00"  # 1,000,000 notes
body = pairs + b"\x00\xff\x2f\x00"  # and the end of the track
with open(path("many-events.mid"), "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(body)) + body)
os.mkfifo(path("pipe.mid"))  # opening it for reading would wait for a writer that never comes
with open(path("huge.mid"), "wb") as f:
    f.write(open(midi, "rb").read())
    f.truncate(32 * 1024 * 1024 + 1)

GOOD = {"--preset": preset, "--midi": midi, "--out": None}

# (what, changed arguments, extra arguments, exit status, text the message must contain)
cases = [
    ("missing MIDI file", {"--midi": path("nowhere.mid")}, [], 1, "does not exist"),
    ("MIDI path is a folder", {"--midi": path("a-folder")}, [], 1, "is a directory"),
    ("not a MIDI file", {"--midi": path("notes.txt")}, [], 1, "not a Standard MIDI File"),
    ("truncated MIDI file", {"--midi": path("truncated.mid")}, [], 1, "not a Standard MIDI File"),
    ("MIDI time division of 0", {"--midi": path("division-zero.mid")}, [], 1, "time division of 0"),
    ("MIDI file lasting centuries", {"--midi": path("endless.mid")}, [], 1, "--max-length"),
    ("MIDI file with a note 23.9 hours in", {"--midi": path("late-note.mid")}, [], 1, "would last 23.9 hours"),
    ("render longer than --max-length", {}, ["--max-length", "1", "--tail", "0.8"], 1, "more than the limit of 1 second"),
    ("MIDI file with 4097 tracks", {"--midi": path("many-tracks.mid")}, [], 1, "has 4097 tracks"),
    ("MIDI file with 1,000,001 events", {"--midi": path("many-events.mid")}, [], 1, "more than 1000000 events"),
    ("MIDI file larger than 32 MB", {"--midi": path("huge.mid")}, [], 1, "larger than 32 MB"),
    ("MIDI path is a FIFO", {"--midi": path("pipe.mid")}, [], 1, "not a readable regular file"),
    ("--max-length 0", {}, ["--max-length", "0"], 1, "--max-length"),
    ("--max-length not a number", {}, ["--max-length", "long"], 1, "--max-length"),
    ("sample rate below 8000", {}, ["--sample-rate", "7999"], 1, "--sample-rate"),
    ("sample rate above 384000", {}, ["--sample-rate", "384001"], 1, "--sample-rate"),
    ("sample rate not a whole number", {}, ["--sample-rate", "44100.5"], 1, "--sample-rate"),
    ("sample rate not a number", {}, ["--sample-rate", "fast"], 1, "--sample-rate"),
    ("block size 0", {}, ["--block-size", "0"], 1, "--block-size"),
    ("block size above 8192", {}, ["--block-size", "8193"], 1, "--block-size"),
    ("block size negative", {}, ["--block-size", "-5"], 1, "--block-size"),
    ("negative tail", {}, ["--tail", "-0.001"], 1, "--tail"),
    ("tail not a number", {}, ["--tail", "nan"], 1, "--tail"),
    ("infinite tail", {}, ["--tail", "inf"], 1, "--tail"),
    ("output's parent is a regular file", {"--out": path("plain-file/out.wav")}, [], 3, "cannot write output"),
    ("output folder does not exist", {"--out": path("no-such-folder/out.wav")}, [], 3, "cannot write output"),
    ("output is a folder", {"--out": path("a-folder")}, [], 3, "is a directory"),
    ("missing preset", {"--preset": path("nowhere.vorsl")}, [], 2, "nowhere.vorsl"),
    ("truncated preset", {"--preset": path("broken.vorsl")}, [], 2, "broken.vorsl"),
    ("preset that is plain text", {"--preset": path("notes.txt")}, [], 2, "notes.txt"),
    ("preset root tag in the wrong case", {"--preset": path("wrong-tag.vorsl")}, [], 2, "wrong-tag.vorsl"),
    ("no --out", {"--out": ""}, [], 1, "--out"),
    ("unknown option", {}, ["--loud"], 1, "--loud"),
    ("unknown option with a newline in it", {}, ["--lo\nud"], 1, "--lo\\x0aud"),
    ("option without its value", {}, ["--tail"], 1, "--tail"),
    ("unknown parameter", {}, ["--set", "volume=1"], 1, "volume"),
    ("parameter value out of range", {}, ["--set", "gain=5"], 1, "gain"),
    ("missing wavetable file", {}, ["--wavetable-a", path("nowhere.wav")], 1, "nowhere.wav"),
    ("wavetable that is not audio", {}, ["--wavetable-b", path("notes.txt")], 1, "notes.txt"),
    ("--cycle-a without --wavetable-a", {}, ["--cycle-a", "256"], 1, "--wavetable-a"),
]
if os.geteuid() != 0:  # root reads any file, so an unreadable file can only be made for other users
    os.chmod(path("notes.txt"), 0o644)
    locked = path("locked.mid")
    with open(locked, "wb") as f:
        f.write(open(midi, "rb").read())
    os.chmod(locked, 0)
    cases.append(("unreadable MIDI file", {"--midi": locked}, [], 1, "cannot read"))


def arguments(changes, extra, out):
    chosen = dict(GOOD, **{"--out": out})
    chosen.update(changes)
    args = []
    for name, value in chosen.items():
        if value != "":
            args += [name, value]
    return args + extra


def hidden_files(folder):
    return [f for f in os.listdir(folder) if f.startswith(".")] if os.path.isdir(folder) else []


for index, (what, changes, extra, status, fragment) in enumerate(cases):
    for earlier in (False, True):
        folder = path(f"case-{index}-{int(earlier)}")
        os.mkdir(folder)
        out = os.path.join(folder, "out.wav")
        if earlier:
            with open(out, "wb") as f:
                f.write(b"an earlier render")
        result = run(TOOL, *arguments(changes, extra, out))
        lines = result.stderr.splitlines()
        label = f"{what}{' (output already there)' if earlier else ''}"
        checks.expect(result.returncode == status, f"{label}: exit status {status} (got {result.returncode})")
        checks.expect(len(lines) == 1 and lines[0].startswith("vorzel-render: error:") and fragment in lines[0],
                      f"{label}: one error line naming '{fragment}' ({result.stderr.strip()!r})")
        target = changes.get("--out", out) or out
        if earlier and target == out:
            checks.expect(open(out, "rb").read() == b"an earlier render", f"{label}: the earlier file is untouched")
        elif not os.path.isdir(target):
            checks.expect(not os.path.exists(target), f"{label}: no output file")
        checks.expect(hidden_files(folder) == [] and hidden_files(work) == [], f"{label}: no temporary file left")

# An argument that is not UTF-8 (a file name in another encoding) is refused, not misread.
result = subprocess.run([TOOL, "--preset", preset.encode(), "--midi", midi.encode(), "--out", path("latin1-\xe9.wav").encode("latin-1")],
                        capture_output=True, timeout=600)
lines = result.stderr.decode("utf-8", "replace").splitlines()
checks.expect(result.returncode == 1 and len(lines) == 1 and "not valid UTF-8" in lines[0],
              f"an argument that is not UTF-8 is refused with one line ({result.stderr!r})")

# The limits themselves are accepted.
for extra, rate in [(["--sample-rate", "8000"], 8000), (["--sample-rate", "384000", "--tail", "0.05"], 384000),
                    (["--block-size", "1", "--tail", "0.2"], 44100), (["--block-size", "8192"], 44100),
                    (["--tail", "0"], 44100), (["--max-length", "1", "--tail", "0.75"], 44100)]:
    out = path("limit.wav")
    result = run(TOOL, "--preset", preset, "--midi", midi, "--out", out, *extra)
    ok = result.returncode == 0 and FloatWav(out).sample_rate == rate
    checks.expect(ok, f"{' '.join(extra)} is accepted ({result.stderr.strip()})")

# Ctrl-C during a long render: the earlier file stays, the partial one is removed.
folder = path("interrupted")
os.mkdir(folder)
out = os.path.join(folder, "out.wav")
with open(out, "wb") as f:
    f.write(b"an earlier render")
process = subprocess.Popen([TOOL, "--preset", preset, "--midi", midi, "--out", out, "--sample-rate", "8000",
                            "--tail", "20000", "--max-length", "20001"], stderr=subprocess.PIPE, text=True)
deadline = time.time() + 60
while not hidden_files(folder) and process.poll() is None and time.time() < deadline:
    time.sleep(0.02)
checks.expect(bool(hidden_files(folder)), "the long render writes to a hidden temporary file first")
time.sleep(0.3)
process.send_signal(signal.SIGINT)
_, err = process.communicate(timeout=60)
checks.expect(process.returncode == 130 and len(err.splitlines()) == 1 and "interrupted" in err,
              f"SIGINT: exit status 130 and one line ({process.returncode}, {err.strip()!r})")
checks.expect(open(out, "rb").read() == b"an earlier render" and hidden_files(folder) == [],
              "SIGINT: earlier file untouched, partial file removed")

# What a save may replace: never a folder, nor a file the same command reads (links and hard links resolved), nor
# the other output; the refused command changes nothing on disk.
targets = path("targets")
os.mkdir(targets)


def target(name):
    return os.path.join(targets, name)


os.mkdir(target("empty-folder"))
shutil.copy(midi, target("song.mid"))
shutil.copy(sine, target("table.wav"))
os.symlink(target("table.wav"), target("table-link.vorsl"))
os.link(target("song.mid"), target("song-hardlink.vorsl"))
scala = target("tuning.scl")
with open(scala, "w") as f:
    f.write("! tuning.scl\nfive steps\n5\n!\n240.0\n480.0\n720.0\n960.0\n2/1\n")
os.mkfifo(target("pipe.vorsl"))
snapshot_before = {name: (open(target(name), "rb").read() if os.path.isfile(target(name)) else None)
                   for name in os.listdir(targets)}
SONG, TABLE = target("song.mid"), target("table.wav")
for what, args, fragment in [
        ("--save-preset an existing empty folder", ["--save-preset", target("empty-folder")], "is a directory"),
        ("--save-preset a FIFO", ["--save-preset", target("pipe.vorsl")], "not a regular file"),
        ("--save-preset the --midi file", ["--midi", SONG, "--out", target("o.wav"), "--save-preset", SONG], "--midi"),
        ("--save-preset --wavetable-a through a link", ["--wavetable-a", TABLE, "--save-preset", target("table-link.vorsl")],
         "--wavetable-a"),
        ("--save-preset --wavetable-b", ["--wavetable-b", TABLE, "--save-preset", TABLE], "--wavetable-b"),
        ("--save-preset a hard link of --midi", ["--midi", SONG, "--out", target("o.wav"),
                                                 "--save-preset", target("song-hardlink.vorsl")], "--midi"),
        ("--save-preset the --tuning file", ["--tuning", scala, "--save-preset", scala], "--tuning"),
        ("--out the --midi file", ["--midi", SONG, "--out", SONG], "--midi"),
        ("--out the --preset file", ["--midi", SONG, "--out", preset], "--preset"),
        ("--out the same file as --save-preset", ["--midi", SONG, "--out", target("both"), "--save-preset",
                                                  target("both")], "the same file")]:
    result = run(TOOL, "--preset", preset, *args)
    lines = result.stderr.splitlines()
    checks.expect(result.returncode == 3 and len(lines) == 1 and lines[0].startswith("vorzel-render: error:")
                  and fragment in lines[0], f"{what}: refused with one line naming {fragment!r} "
                                            f"({result.returncode}, {result.stderr.strip()!r})")
    now = {name: (open(target(name), "rb").read() if os.path.isfile(target(name)) else None)
           for name in os.listdir(targets)}
    checks.expect(now == snapshot_before and os.path.isdir(target("empty-folder")), f"{what}: nothing on disk changed")

# Saving a sound back to the preset it came from is what --save-preset is for: a table found nowhere keeps its
# reference (path and cycle size), so the sound comes back once the file is found.
own = target("own.vorsl")
gone = target("gone/saw.wav")
write_preset(own, gone, 512, sine, 2048, {"gain": 0.5})
result = run(TOOL, "--preset", own, "--save-preset", own)
checks.expect(result.returncode == 0 and "not found" in result.stderr,
              f"--preset P --save-preset P with a table found nowhere: saved with a warning ({result.stderr.strip()!r})")
import xml.etree.ElementTree as ET  # noqa: E402
saved_root = ET.parse(own).getroot()
checks.expect(saved_root.get("pathA") == gone and saved_root.get("cycleSizeA") == "512",
              f"the missing table's path and cycle size are kept ({saved_root.get('pathA')!r}, {saved_root.get('cycleSizeA')!r})")
os.mkdir(os.path.dirname(gone))
write_wav16(gone, [sine_cycle(512)] * 2)
result = run(TOOL, "--preset", own, "--midi", midi, "--out", target("back.wav"))
checks.expect(result.returncode == 0 and result.stderr == "" and peak(FloatWav(target("back.wav")).data[0]) > 0.01,
              f"once the file is back the saved sound plays it ({result.stderr.strip()!r})")

# A storm of controller and pitch-wheel events on one tick costs time in proportion to its size, and an interrupt
# stops the render within a second (each of a block's events used to search the block's list from its start).
storm = path("storm.mid")
body = b"\x00\x90\x3c\x64" + b"\x00\xb0\x40\x7f\x00\xe0\x00\x40" * 499998 + b"\x83\x60\x80\x3c\x00\x00\xff\x2f\x00"
with open(storm, "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(body)) + body)
started = time.time()
result = run(TOOL, "--preset", preset, "--midi", storm, "--out", path("storm.wav"), "--tail", "0.1")
checks.expect(result.returncode == 0, f"999,999 events (the end of the track makes 1,000,000, the ceiling), all but two on one tick: rendered ({result.returncode}, "
                                      f"{result.stderr.strip()!r}, {time.time() - started:.1f} s)")
folder = path("storm-interrupted")
os.mkdir(folder)
process = subprocess.Popen([TOOL, "--preset", preset, "--midi", storm, "--out", os.path.join(folder, "out.wav"),
                            "--block-size", "8192", "--sample-rate", "8000", "--tail", "20000", "--max-length", "20001"],
                           stderr=subprocess.PIPE, text=True)
deadline = time.time() + 60
while not hidden_files(folder) and process.poll() is None and time.time() < deadline:
    time.sleep(0.02)
process.send_signal(signal.SIGINT)
sent = time.time()
try:
    _, err = process.communicate(timeout=10)
    # A second, and two more for a machine busy with other tests.
    checks.expect(process.returncode == 130 and time.time() - sent < 1.0 + 2.0,
                  f"SIGINT after the storm's block: stopped at once ({process.returncode}, {time.time() - sent:.2f} s)")
except subprocess.TimeoutExpired:
    process.kill()
    process.communicate()
    checks.expect(False, "SIGINT after the storm's block: still running 10 s later")

# Too little free space for the WAV file: refused before the render starts, nothing left behind. The volume is a
# 1 MB tmpfs mounted in a mount namespace of the tool's own (so it goes away with it); that takes root.
if os.geteuid() == 0 and shutil.which("unshare"):
    small = path("small-volume")
    os.mkdir(small)
    mounted = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
               'mount -t tmpfs -o size=1m vorzel-test "$0" && exec "$@"', small]
    for what, midi_file, extra, status, fragment in [
            ("the 23.9-hour note, allowed by --max-length", path("late-note.mid"), ["--max-length", "90000"], 3,
             "would take 28.3 GB and the volume has 1.0 MB free"),
            ("ten seconds of tail", midi, ["--tail", "10"], 3, "would take 3.5 MB and the volume has 1.0 MB free"),
            ("half a second of tail (it fits)", midi, ["--tail", "0.5"], 0, None)]:
        out = os.path.join(small, "out.wav")
        script = f'{TOOL} --preset {preset} --midi {midi_file} --out {out} {" ".join(extra)}; ' \
                 f'status=$?; ls -A {small}; exit $status'
        result = subprocess.run(mounted + ["sh", "-c", script], capture_output=True, text=True, timeout=600)
        lines = result.stderr.splitlines()
        label = f"small volume, {what}"
        checks.expect(result.returncode == status, f"{label}: exit status {status} (got {result.returncode}, {result.stderr.strip()!r})")
        if fragment:
            checks.expect(len(lines) == 1 and lines[0].startswith("vorzel-render: error:") and fragment in lines[0],
                          f"{label}: one error line naming '{fragment}' ({result.stderr.strip()!r})")
            checks.expect(result.stdout.split() == [], f"{label}: nothing left on the volume ({result.stdout.split()})")
        else:
            checks.expect(result.stdout.split() == ["out.wav"], f"{label}: the file is written ({result.stdout.split()})")
    checks.expect(os.listdir(small) == [], "the small volume was the tool's own: nothing of it is left")
else:
    print("skip the small-volume check: it mounts a tmpfs, which takes root and unshare")

subprocess.run(["rm", "-rf", work], check=False)
checks.finish()
