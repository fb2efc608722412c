#!/usr/bin/python3
"""Plays a Standard MIDI File into a JACK MIDI input port, every event at its own sample time.

Usage: jack-midi-player.py FILE.mid TARGET_PORT SCHEDULE.json [--seconds N] [--lead-in S]

Only the first N seconds are played when --seconds is given; notes still held at the cut are released there.
Every channel message is sent (notes, controllers, program changes, pitch bend); meta and system-exclusive
events are not. SCHEDULE.json receives the played notes, with start and end in seconds from the first event,
so a recording can be checked against them. The server is the one named by JACK_DEFAULT_SERVER.
"""

import argparse
import json
import sys
import threading

import jack
import mido


def load_events(path, seconds):
    """(time in s, message bytes) for every channel message, and the notes played as (note, start, end)."""
    events = []
    held = {}
    notes = []
    now = 0.0
    for message in mido.MidiFile(path):
        now += message.time
        if seconds is not None and now >= seconds:
            break
        if message.is_meta or message.type == "sysex":
            continue
        events.append((now, bytes(message.bytes())))
        key = (getattr(message, "channel", None), getattr(message, "note", None))
        if message.type == "note_on" and message.velocity > 0:
            if key in held:  # a repeated note-on ends the earlier one for the record
                notes.append((key[1], held.pop(key), now))
            held[key] = now
        elif message.type == "note_off" or (message.type == "note_on" and message.velocity == 0):
            if key in held:
                notes.append((key[1], held.pop(key), now))
    end = now if seconds is None else min(now, seconds)
    for (channel, note), start in sorted(held.items(), key=lambda kv: kv[1]):
        events.append((end, bytes(mido.Message("note_off", channel=channel, note=note, velocity=0).bytes())))
        notes.append((note, start, end))
    return events, sorted(notes, key=lambda n: n[1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("midi_file")
    parser.add_argument("target_port")
    parser.add_argument("schedule")
    parser.add_argument("--seconds", type=float, default=None)
    parser.add_argument("--lead-in", type=float, default=0.5)
    args = parser.parse_args()

    events, notes = load_events(args.midi_file, args.seconds)
    if not notes:
        print("FAIL: no notes to play in %s" % args.midi_file, file=sys.stderr)
        return 1
    first = min(n[1] for n in notes)

    client = jack.Client("vorzel-player", no_start_server=True)
    rate = client.samplerate
    lead_in = int(args.lead_in * rate)
    # Sample frames counted from the first process cycle after activation.
    frames = [(lead_in + int(round((t - first) * rate)), data) for t, data in events if t >= first]
    frames = [(lead_in, data) for t, data in events if t < first] + frames
    frames.sort(key=lambda e: e[0])

    port = client.midi_outports.register("out")
    state = {"position": 0, "block_start": 0}
    finished = threading.Event()

    @client.set_process_callback
    def process(nframes):
        port.clear_buffer()
        start = state["block_start"]
        i = state["position"]
        while i < len(frames) and frames[i][0] < start + nframes:
            port.write_midi_event(max(0, frames[i][0] - start), frames[i][1])
            i += 1
        state["position"] = i
        state["block_start"] = start + nframes
        if i >= len(frames):
            finished.set()

    @client.set_shutdown_callback
    def shutdown(status, reason):
        print("FAIL: the JACK server shut the player down: %s" % reason, file=sys.stderr)
        finished.set()

    duration = frames[-1][0] / rate
    with client:
        client.connect(port, args.target_port)
        if not finished.wait(timeout=duration + 10.0) or state["position"] < len(frames):
            print("FAIL: the player did not get through its events", file=sys.stderr)
            return 1

    played = [{"note": n, "start": round(s - first, 6), "end": round(e - first, 6)} for n, s, e in notes]
    with open(args.schedule, "w") as f:
        json.dump({"notes": played, "last_off": max(p["end"] for p in played)}, f)
    print("played %d events, %d notes from %s in %.2f s (lead-in %.2f s)"
          % (len(frames), len(played), args.midi_file, duration, args.lead_in))
    return 0


if __name__ == "__main__":
    sys.exit(main())
