"""Test material for the command-line tools: WAV, Standard MIDI File and preset writers, a float WAV
reader, an independent reading of MIDI timing, and simple signal measurements. Standard library only."""

import math
import os
import struct
import subprocess
import wave
from xml.sax.saxutils import quoteattr


# --------------------------------------------------------------------------------------------- WAV files
def write_wav16(path, channels, sample_rate=44100):
    """Writes 16-bit PCM; channels is a list of equally long lists of floats in [-1, 1]."""
    frames = bytearray()
    for i in range(len(channels[0])):
        for ch in channels:
            frames += struct.pack("<h", max(-32767, min(32767, int(round(ch[i] * 32767)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(sample_rate)
        w.writeframes(bytes(frames))


def sine_cycle(length, amplitude=0.9):
    return [amplitude * math.sin(2 * math.pi * i / length) for i in range(length)]


class FloatWav:
    """A float WAV file as the render tool writes it: header facts and one list of samples per channel."""

    def __init__(self, path):
        data = open(path, "rb").read()
        if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
            raise ValueError(f"{path}: not a RIFF/WAVE file")
        pos, fmt, samples = 12, None, None
        while pos + 8 <= len(data):
            chunk_id, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
            body = data[pos + 8:pos + 8 + size]
            if chunk_id == b"fmt ":
                fmt = body
            elif chunk_id == b"data":
                samples = body
                if len(body) != size:
                    raise ValueError(f"{path}: data chunk truncated")
            pos += 8 + size + (size & 1)
        if fmt is None or samples is None:
            raise ValueError(f"{path}: no fmt or data chunk")
        tag, self.channels, self.sample_rate, _, block_align, self.bits = struct.unpack("<HHIIHH", fmt[:16])
        if tag == 0xFFFE:  # WAVE_FORMAT_EXTENSIBLE: the real tag opens the sub-format GUID
            tag = struct.unpack("<H", fmt[24:26])[0]
        self.is_float = tag == 3
        self.frames = len(samples) // block_align
        if not (self.is_float and self.bits == 32):
            raise ValueError(f"{path}: not 32-bit float (tag {tag}, {self.bits} bits)")
        flat = struct.unpack(f"<{len(samples) // 4}f", samples)
        self.data = [list(flat[c::self.channels]) for c in range(self.channels)]


# --------------------------------------------------------------------------------------------- MIDI files
def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def write_midi(path, tracks, ppq=480):
    """tracks: lists of (absolute tick, raw event bytes) in order; an end-of-track is appended to each."""
    out = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), ppq)
    for events in tracks:
        body, last = b"", 0
        for tick, raw in events:
            body += varlen(tick - last) + bytes(raw)
            last = tick
        body += varlen(0) + b"\xff\x2f\x00"
        out += b"MTrk" + struct.pack(">I", len(body)) + body
    with open(path, "wb") as f:
        f.write(out)


def tempo_event(us_per_quarter):
    return b"\xff\x51\x03" + us_per_quarter.to_bytes(3, "big")


def read_varlen(data, pos):
    value = 0
    while True:
        b = data[pos]
        pos += 1
        value = (value << 7) | (b & 0x7F)
        if not b & 0x80:
            return value, pos


class MidiFacts:
    """Reads a Standard MIDI File on its own terms: tracks, channels, tempo map, the time of every event."""

    def __init__(self, path):
        data = open(path, "rb").read()
        if data[0:4] != b"MThd":
            raise ValueError("not a MIDI file")
        header_len = struct.unpack(">I", data[4:8])[0]
        self.format, ntracks, self.division = struct.unpack(">HHh", data[8:14])
        pos = 8 + header_len
        self.tracks = []  # per track: list of (tick, kind, status, payload)
        while pos < len(data) and len(self.tracks) < ntracks:
            chunk, size = data[pos:pos + 4], struct.unpack(">I", data[pos + 4:pos + 8])[0]
            body = data[pos + 8:pos + 8 + size]
            pos += 8 + size
            if chunk == b"MTrk":
                self.tracks.append(self._read_track(body))

    @staticmethod
    def _read_track(body):
        events, pos, tick, running = [], 0, 0, 0
        while pos < len(body):
            delta, pos = read_varlen(body, pos)
            tick += delta
            status = body[pos]
            if status == 0xFF:
                kind = body[pos + 1]
                length, pos = read_varlen(body, pos + 2)
                events.append((tick, "meta", kind, body[pos:pos + length]))
                pos += length
            elif status in (0xF0, 0xF7):
                length, pos = read_varlen(body, pos + 1)
                events.append((tick, "sysex", status, body[pos:pos + length]))
                pos += length
            else:
                if status & 0x80:
                    running = status
                    pos += 1
                size = 1 if running & 0xF0 in (0xC0, 0xD0) else 2
                events.append((tick, "channel", running, body[pos:pos + size]))
                pos += size
        return events

    def channels_used(self):
        return {status & 0x0F for events in self.tracks for (_, kind, status, _) in events if kind == "channel"}

    def seconds_at(self, tick):
        """Tick to seconds through the tempo map (tempo and time-signature events of all tracks as breakpoints)."""
        if self.division < 0:
            fps, sub = -(self.division >> 8), self.division & 0xFF
            return tick / (fps * sub)
        breakpoints = sorted(((t, payload if k == 0x51 else None)
                              for events in self.tracks for (t, kind, k, payload) in events
                              if kind == "meta" and k in (0x51, 0x58)), key=lambda e: e[0])
        tick_len = 1.0 / (self.division & 0x7FFF)
        secs_per_tick, last, corrected = 0.5 * tick_len, 0.0, 0.0
        i = 0
        while i < len(breakpoints):
            t = breakpoints[i][0]
            if t >= tick:
                break
            corrected += (t - last) * secs_per_tick
            last = t
            while i < len(breakpoints) and breakpoints[i][0] == t:
                if breakpoints[i][1] is not None:
                    secs_per_tick = tick_len * int.from_bytes(breakpoints[i][1], "big") / 1e6
                i += 1
        return corrected + (tick - last) * secs_per_tick

    def playable_sample_positions(self, sample_rate):
        """Sample position of every non-meta event, sorted."""
        return sorted(math.floor(self.seconds_at(t) * sample_rate + 0.5)
                      for events in self.tracks for (t, kind, _, _) in events if kind != "meta")

    def note_on_positions(self, sample_rate):
        return sorted(math.floor(self.seconds_at(t) * sample_rate + 0.5)
                      for events in self.tracks for (t, kind, status, payload) in events
                      if kind == "channel" and status & 0xF0 == 0x90 and payload[1] > 0)

    def render_length(self, sample_rate, tail):
        positions = self.playable_sample_positions(sample_rate)
        return (positions[-1] if positions else 0) + math.ceil(tail * sample_rate)


# --------------------------------------------------------------------------------------------- presets
def write_preset(path, path_a="", cycle_a=2048, path_b="", cycle_b=2048, params=None, tag="VorzelState"):
    """A preset as the synth saves it; parameters left out take their defaults."""
    rows = "".join(f'    <PARAM id={quoteattr(k)} value="{v}"/>\n' for k, v in (params or {}).items())
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<{tag} activeSlot="0" pathA={quoteattr(path_a)} cycleSizeA="{cycle_a}"\n'
                f'  pathB={quoteattr(path_b)} cycleSizeB="{cycle_b}">\n'
                f'  <Parameters>\n{rows}  </Parameters>\n</{tag}>\n')


# --------------------------------------------------------------------------------------------- signals
def peak(samples):
    return max((abs(x) for x in samples), default=0.0)


def zero_crossing_frequency(samples, sample_rate):
    ups = [i for i in range(1, len(samples)) if samples[i - 1] <= 0.0 < samples[i]]
    if len(ups) < 2:
        return 0.0
    return (len(ups) - 1) * sample_rate / (ups[-1] - ups[0])


def first_nonzero(samples):
    return next((i for i, x in enumerate(samples) if x != 0.0), None)


# --------------------------------------------------------------------------------------------- running
def run(tool, *args, **kwargs):
    return subprocess.run([tool, *map(str, args)], capture_output=True, text=True, timeout=600, **kwargs)


class Checks:
    """Collects failures so one run reports all of them; exit status 1 when any failed."""

    def __init__(self):
        self.failures = 0

    def expect(self, condition, what):
        print(("ok   " if condition else "FAIL ") + what, flush=True)
        if not condition:
            self.failures += 1
        return condition

    def finish(self):
        print(f"{self.failures} failure(s)")
        raise SystemExit(1 if self.failures else 0)


def files_in(folder):
    return sorted(os.listdir(folder))
