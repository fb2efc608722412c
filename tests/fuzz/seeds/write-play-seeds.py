#!/usr/bin/env python3
"""Writes the fuzz seeds that carry play settings (sustain pedal, pitch bend range, a tuning kept as the text of a
Scala scale and keyboard mapping), so mutations reach every part of the Play element and of the play options:
a preset and a host-state blob with all three settings, one with a scale that claims more pitches than it lists, one
with a range out of bounds; a MIDI stream for the audio thread with bends and pedal moves under a tuning; and a
vorzel-render command line with the play options. Written here independently of the engine, as the format is
documented (docs/development.md).

Usage: write-play-seeds.py <corpus folder>   (writes into fuzz_preset_file/, fuzz_state_blob/, fuzz_process_block/ and
fuzz_render_input/ below it)
"""
import os
import struct
import sys
from xml.sax.saxutils import quoteattr

NINETEEN = "! 19-edo.scl\n19 equal steps\n 19\n" + "".join(f" {1200.0 * k / 19:.6f}\n" for k in range(1, 20))
JUST = "just major\r\n7\r\n9/8\r\n5/4\r\n4/3\r\n3/2 fifth\r\n5/3\r\n15/8\r\n2/1\r\n"
WHITE_KEYS = "! white keys, A4 = 432 Hz\n12\n21\n108\n60\n69\n432.0\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n"


def attribute(text):
    """An attribute value as the synth's writer puts it: line ends and tabs as character references."""
    quoted = quoteattr(text)
    return quoted.replace("\n", "&#10;").replace("\r", "&#13;").replace("\t", "&#9;")


def play(sustain, bend, scale_name=None, scale="", map_name="", keyboard_map=""):
    element = f'  <Play sustainPedal="{sustain}" pitchBendRange="{bend}"'
    if scale_name is None:
        return element + "/>\n"
    return (element + ">\n    <Tuning scaleName=" + attribute(scale_name) + " scale=" + attribute(scale)
            + " mapName=" + attribute(map_name) + " keyboardMap=" + attribute(keyboard_map) + "/>\n  </Play>\n")


def document(play_element):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<VorzelState activeSlot="0" pathA="" cycleSizeA="2048" pathB="" cycleSizeB="2048">\n'
            '  <Parameters>\n    <PARAM id="gain" value="0.5"/>\n  </Parameters>\n' + play_element + "</VorzelState>\n")


def blob(text):
    data = text.encode()
    return b"VC2!" + struct.pack("<i", len(data) + 1) + data + b"\0"


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


corpus = sys.argv[1]
full = document(play(1, 2, "just", JUST, "white-keys", WHITE_KEYS))
broken = document(play(1, 12, "broken", NINETEEN.replace(" 19\n", " 20\n", 1)))
out_of_range = document(play(0, 25))
write(os.path.join(corpus, "fuzz_preset_file"), "play", full)
write(os.path.join(corpus, "fuzz_preset_file"), "play-broken-scale", broken)
write(os.path.join(corpus, "fuzz_state_blob"), "play", blob(document(play(1, 24, "19-edo", NINETEEN))))
write(os.path.join(corpus, "fuzz_state_blob"), "play-out-of-range", blob(out_of_range))


# The audio thread: a setup byte (rate 44100, sustain pedal on, the just tuning, a range of 2), then operations:
# 9 + three bytes is a MIDI message, 2 + two bytes a block of that many samples (plus one), 0xE3 + a byte new play
# settings.
def midi(*raw):
    return bytes([9, *raw])


def block(n):
    return bytes([2, (n - 1) & 0xFF, (n - 1) >> 8])


setup = 1 | (((1 << 0) | (2 << 1) | (2 << 3)) << 2)
stream = bytes([setup])
stream += midi(0x90, 60, 100) + midi(0x90, 64, 90) + block(512)
stream += midi(0xE0, 0x7F, 0x7F) + block(512)          # a full bend up
stream += midi(0xB0, 64, 127) + midi(0x80, 60, 64) + block(512)  # pedal down, a key up
stream += midi(0x90, 61, 80) + block(256)               # a key the tuning leaves silent
stream += bytes([0xE3, (1 << 1) | (7 << 3)]) + midi(0x90, 67, 100) + block(512)  # 19 steps, range 24
stream += midi(0xE0, 0x00, 0x00) + midi(0xB0, 64, 0) + block(1024)  # full bend down, pedal up
stream += bytes([0xE3, 3 << 1]) + midi(0x90, 40, 127) + midi(0x90, 90, 127) + block(1024)  # octaves: far keys silent
write(os.path.join(corpus, "fuzz_process_block"), "play-bend-pedal-tuning", stream)

# vorzel-render: the play options on its command line (10 arguments), then a MIDI file with a bend and the pedal.
arguments = ["--preset", "p", "--midi", "m", "--out", "o", "--sustain-pedal", "--pitch-bend-range=12",
             "--tuning=t.scl", "--keyboard-map=k.kbm"]
track = (b"\x00\x90\x3c\x64" b"\x60\xe0\x7f\x7f" b"\x60\xb0\x40\x7f" b"\x60\x80\x3c\x40" b"\x60\xb0\x40\x00"
         b"\x00\xff\x2f\x00")
midi_file = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track
write(os.path.join(corpus, "fuzz_render_input"), "play-options",
      bytes([len(arguments)]) + b"".join(a.encode() + b"\0" for a in arguments) + midi_file)
