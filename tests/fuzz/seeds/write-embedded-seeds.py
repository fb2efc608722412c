#!/usr/bin/env python3
"""Writes the fuzz seeds that carry embedded wavetables (small ones, so mutations reach every part of the element):
a preset and a host-state blob whose slots name missing files and keep their tables inside, one of them damaged.
The encoding is written here independently of the engine: multiples of 1/32767 as 16-bit values, second differences
modulo 2^16, high bytes then low bytes, zlib, base64, and an FNV-1a 64 checksum of the values.

Usage: write-embedded-seeds.py <corpus folder>   (writes into fuzz_preset_file/ and fuzz_state_blob/ below it)
"""
import base64
import math
import os
import struct
import sys
import zlib


def embedded(slot, name, frames, cycle, value):
    values = [value(i) for i in range(frames * cycle)]
    residuals, p1, p2 = [], 0, 0
    for v in values:
        residuals.append((v - 2 * p1 + p2) & 0xFFFF)
        p1, p2 = v & 0xFFFF, p1
    planes = bytes(r >> 8 for r in residuals) + bytes(r & 0xFF for r in residuals)
    h = 14695981039346656037
    for v in values:
        for b in struct.pack("<h", v):
            h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    data = base64.b64encode(zlib.compress(planes, 6)).decode()
    return (f'  <EmbeddedWavetable slot="{slot}" fileName="{name}" cycleSize="{cycle}" numFrames="{frames}" '
            f'encoding="int16-delta2-zlib" checksum="{h:016x}" data="{data}"/>\n')


saw = embedded("A", "saw.wav", 2, 16, lambda i: (i % 16) * 4096 - 32767 if (i % 16) else -32767)
sine = embedded("B", "sine.wav", 1, 32, lambda i: round(32767 * 0.9 * math.sin(2 * math.pi * i / 32)))
damaged = sine.replace('numFrames="1"', 'numFrames="2"')

document = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<VorzelState activeSlot="1" pathA="/nonexistent/saw.wav" cycleSizeA="16" pathB="C:\\Tables\\sine.wav" '
            'cycleSizeB="32">\n  <Parameters>\n    <PARAM id="gain" value="0.5"/>\n  </Parameters>\n')
corpus = sys.argv[1]
with open(os.path.join(corpus, "fuzz_preset_file", "embedded"), "w", encoding="utf-8") as f:
    f.write(document + saw + sine + "</VorzelState>\n")
with open(os.path.join(corpus, "fuzz_preset_file", "embedded-damaged"), "w", encoding="utf-8") as f:
    f.write(document + saw + damaged + "</VorzelState>\n")
text = (document + saw + sine + "</VorzelState>\n").encode()
with open(os.path.join(corpus, "fuzz_state_blob", "embedded"), "wb") as f:
    f.write(b"VC2!" + struct.pack("<i", len(text) + 1) + text + b"\0")
