#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (tests/fuzz/corpus/<target>/) from scratch: small valid inputs of every
kind each target reads, plus a few broken ones. The seeds are committed; rerun this only to change them.
Needs the encoders `flac`, `oggenc` (vorbis-tools) and `lame` for the compressed wavetable seeds.
Usage: make-fuzz-seeds.py [corpus folder] [target ...]   (targets: only those corpora, e.g. fuzz_lv2_state_string)"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "scripts"))
from vorzel_media import write_midi, write_preset, write_wav16  # noqa: E402

only = [a for a in sys.argv[1:] if a.startswith("fuzz_")]
folders = [a for a in sys.argv[1:] if not a.startswith("fuzz_")]
root = folders[0] if folders else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "fuzz",
                                               "corpus")
work = tempfile.mkdtemp(prefix="vorzel-seeds-")


def target(name):
    if only and name not in only:
        return None
    folder = os.path.join(root, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def put(folder, name, data):
    if folder is None:
        return
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def preset_text(params=None, path_a="", path_b="", cycle_a=2048, cycle_b=2048):
    p = os.path.join(work, "p.vorsl")
    write_preset(p, path_a, cycle_a, path_b, cycle_b, params)
    return open(p, "rb").read()


def blob(text):
    return b"VC2!" + struct.pack("<I", len(text) + 1) + text + b"\0"


shaped = {"gain": 0.25, "filterQ": 5.0, "scanStyle": 2, "octaveB": -1, "evoPoint_03": 0.9, "evoPointB_30": 0.1,
          "mono": 1, "glide": 0.3, "ringMod": 0.5}
table = os.path.join(work, "t.wav")

# ---- host state and preset files
for name in ("fuzz_state_blob", "fuzz_preset_file"):
    folder = target(name)
    wrap = blob if name == "fuzz_state_blob" else (lambda t: t)
    put(folder, "default", wrap(preset_text()))
    put(folder, "shaped", wrap(preset_text(shaped, "/nonexistent/a.wav", "/nonexistent/b.wav", 256, 7)))
    put(folder, "single-line", wrap(preset_text(shaped).replace(b"\n", b"")))
    put(folder, "entities", wrap(b'<VorzelState activeSlot="1" pathA="/a &amp; b/&#233;.wav" cycleSizeA="64"/>'))
    put(folder, "bare", wrap(b"<VorzelState/>"))
    put(folder, "other-tag", wrap(b'<Something activeSlot="5"><Parameters><X id="gain" value="0.5"/></Parameters></Something>'))
    put(folder, "truncated", wrap(preset_text(shaped)[:300]))

# ---- wavetable files: first byte picks the extension, two bytes give the requested cycle size
extensions = ["wav", "aiff", "aif", "flac", "ogg", "mp3", "bwf", "wma"]
folder = target("fuzz_wavetable_file")
cycle = 64
frames = [[0.8 * math.sin(2 * math.pi * (i % cycle) / cycle) * (1 - (i // cycle) / 8) for i in range(cycle * 8)]]
write_wav16(table, frames)


def seed(extension, data, requested=cycle):
    return bytes([extensions.index(extension)]) + struct.pack("<H", requested) + data


wav = open(table, "rb").read()
put(folder, "wav16", seed("wav", wav))
put(folder, "wav16-cycle7", seed("wav", wav, 7))
put(folder, "bwf", seed("bwf", wav))
stereo = os.path.join(work, "stereo.wav")
write_wav16(stereo, [frames[0], [-x for x in frames[0]]])
put(folder, "wav-stereo", seed("wav", open(stereo, "rb").read()))
# 32-bit float, written by hand
samples = b"".join(struct.pack("<f", x) for x in frames[0])
fmt = struct.pack("<HHIIHH", 3, 1, 44100, 44100 * 4, 4, 32)
put(folder, "wav-float", seed("wav", b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " + struct.pack("<I", 16) + fmt
                               + b"data" + struct.pack("<I", len(samples)) + samples))
# AIFF, written by hand (big-endian 16-bit, 80-bit extended sample rate)
pcm = b"".join(struct.pack(">h", int(round(x * 32767))) for x in frames[0])
comm = struct.pack(">hIh", 1, len(frames[0]), 16) + bytes([0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0])
ssnd = struct.pack(">II", 0, 0) + pcm
body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
put(folder, "aiff", seed("aiff", b"FORM" + struct.pack(">I", len(body)) + body))
for tool, extension, args in (("flac", "flac", ["flac", "-s", "-f", "-o"]),
                              ("oggenc", "ogg", ["oggenc", "-Q", "-o"]),
                              ("lame", "mp3", ["lame", "--quiet", "-b", "32"])) if folder is not None else ():
    out = os.path.join(work, "t." + extension)
    if tool == "lame":
        subprocess.run(args + [table, out], check=True)
    else:
        subprocess.run(args + [out, table], check=True)
    put(folder, extension, seed(extension, open(out, "rb").read()))
put(folder, "not-audio", seed("wav", b"these are not samples"))

# ---- the audio thread: rate byte, table-B cycle byte, then operations (see FuzzProcessBlock.cpp)
folder = target("fuzz_process_block")


def note_on(note, velocity=100):
    return bytes([1 + 4 * 2, 0x90, note, velocity])


def note_off(note):
    return bytes([1 + 4 * 2, 0x80, note, 0])


def block(n):
    return bytes([2]) + struct.pack("<H", n)


def param(index, value):
    return bytes([0, index]) + struct.pack("<H", int(value * 65535))


put(folder, "chord", bytes([1, 30]) + note_on(60) + note_on(64) + note_on(67) + block(512) + block(512) + note_off(64)
    + block(256))
put(folder, "automation", bytes([2, 100]) + note_on(48) + block(128) + param(60, 1.0) + param(70, 0.3) + block(64)
    + param(3, 0.9) + bytes([3, 5]) + struct.pack("<H", 40000) + block(1000))
put(folder, "many-notes", bytes([0, 7]) + b"".join(note_on(30 + k * 4) for k in range(20)) + block(300)
    + bytes([1 + 4 * 2, 0xB0, 123, 0]) + block(50))

# ---- vorzel-render's command line and MIDI file: argument count, zero-terminated arguments, MIDI bytes
folder = target("fuzz_render_input")
midi = os.path.join(work, "m.mid")
write_midi(midi, [[(0, b"\x90\x45\x64"), (240, b"\x80\x45\x40")], [(120, b"\x91\x30\x50"), (480, b"\x81\x30\x00")]])
song = open(midi, "rb").read()


def render_seed(args, data):
    return bytes([len(args)]) + b"".join(a.encode() + b"\0" for a in args) + data


put(folder, "plain", render_seed(["--preset", "p.vorsl", "--midi", "m.mid", "--out", "o.wav"], song))
put(folder, "options", render_seed(["--preset", "p", "--midi", "m", "--out", "o", "--sample-rate", "96000", "--block-size",
                                    "64", "--tail", "0.5"], song))
put(folder, "set", render_seed(["--set", "gain=0.5", "--cycle-a", "256", "--help"], song))
write_midi(midi, [[(0, b"\xff\x51\x03\x07\xa1\x20"), (0, b"\x90\x3c\x64"), (960, b"\x80\x3c\x00")]], ppq=96)
put(folder, "tempo", render_seed([], open(midi, "rb").read()))
put(folder, "smpte", render_seed([], song[:12] + bytes([0xE7, 0x28]) + song[14:]))


# ---- the VST3 wrapper's component state: the plug-in's state, then the wrapper's trailer [int64 0][private data]
# [int64 its size]"JUCEPrivateData", whose private data is the value tree {JUCEPrivateData, Bypass: bool}
def compressed_int(value):
    magnitude = abs(value).to_bytes(8, "little").rstrip(b"\0")
    return bytes([len(magnitude) | (0x80 if value < 0 else 0)]) + magnitude


def bypass_tree(bypassed):
    return (b"JUCEPrivateData\0" + compressed_int(1) + b"Bypass\0" + compressed_int(1) + bytes([2 if bypassed else 3])
            + compressed_int(0))


def trailer(private, claimed=None):
    return (struct.pack("<q", 0) + private + struct.pack("<q", len(private) if claimed is None else claimed)
            + b"JUCEPrivateData")


sound = blob(preset_text(shaped, "/nonexistent/a.wav", "/nonexistent/b.wav", 256, 7))
folder = target("fuzz_vst3_component_state")
put(folder, "saved", sound + trailer(bypass_tree(False)))
put(folder, "saved-bypassed", sound + trailer(bypass_tree(True)))
put(folder, "default", blob(preset_text()) + trailer(bypass_tree(False)))
put(folder, "no-trailer", sound)
put(folder, "empty-private-data", sound + trailer(b""))
put(folder, "claims-0x7fffffff", struct.pack("<q", 0x7fffffff) + b"JUCEPrivateData")
put(folder, "claims-too-much", sound + trailer(bypass_tree(False), len(sound) + 100))
nested = b"".join(b"t\0" + compressed_int(0) + compressed_int(1 if k < 49 else 0) for k in range(50))
put(folder, "nested-trees", sound + trailer(nested))


# ---- the LV2 wrapper's state string: the framework's base64 text of the plug-in's state ("<bytes>.<digits>")
def juce_base64(data):
    bits = int.from_bytes(data, "little")
    digits = (len(data) * 8 + 5) // 6
    table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    return ("%d." % len(data) + "".join(table[(bits >> (6 * i)) & 63] for i in range(digits))).encode()


folder = target("fuzz_lv2_state_string")
put(folder, "saved", juce_base64(sound))
put(folder, "default", juce_base64(blob(preset_text())))
put(folder, "short", juce_base64(blob(b"<VorzelState/>")))
put(folder, "negative-count", b"-1.AAAA")
put(folder, "count-beyond-digits", b"12.AAAA")
put(folder, "not-a-state", juce_base64(b"these bytes are no state"))

# ---- the editor's settings file (VorzelEditor.settings): the framework's XML properties format
folder = target("fuzz_editor_settings")


def settings_text(*values, declaration=True):
    rows = "".join(f'  <VALUE name="{name}" val="{value}"/>\n' for name, value in values)
    head = '<?xml version="1.0" encoding="UTF-8"?>\n\n' if declaration else ""
    return (head + f"<PROPERTIES>\n{rows}</PROPERTIES>\n").encode()


put(folder, "zoom-125", settings_text(("zoomPercent", 125)))
put(folder, "zoom-75-single-line", settings_text(("zoomPercent", 75), declaration=False).replace(b"\n", b""))
put(folder, "zoom-not-a-choice", settings_text(("zoomPercent", 130)))
put(folder, "other-values", settings_text(("windowX", 40), ("zoomPercent", 200), ("name", "a &amp; &#233;")))
put(folder, "empty", b"<PROPERTIES/>")
put(folder, "utf16", b"\xff\xfe" + settings_text(("zoomPercent", 150)).decode().encode("utf-16-le"))
put(folder, "nested", b"<PROPERTIES>" + b"<VALUE>" * 40)
put(folder, "comment", b'<PROPERTIES><!-- x --><VALUE name="zoomPercent" val="150"/></PROPERTIES>')
put(folder, "other-root", b'<SETTINGS><VALUE name="zoomPercent" val="150"/></SETTINGS>')

shutil.rmtree(work)
print("seeds written to", os.path.abspath(root))
