#!/usr/bin/python3
"""Holds a chord on a JACK MIDI input until it is told to let go, then releases every note.

Usage: hold-chord.py TARGET_PORT [NOTE ...] [--velocity V] [--channel C]

The notes (default 60 64 67 72, a C major chord) start in the first process cycle after the client is connected.
The chord is held until the standard input ends or the process gets SIGTERM or SIGINT; the note-offs then go out
in the next cycle before the client closes. Prints "holding" once the note-ons are sent. The server is the one
named by JACK_DEFAULT_SERVER.
"""

import argparse
import signal
import sys
import threading

import jack


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("target_port")
    parser.add_argument("notes", nargs="*", type=int, default=[60, 64, 67, 72])
    parser.add_argument("--velocity", type=int, default=100)
    parser.add_argument("--channel", type=int, default=1)
    args = parser.parse_args()
    if not all(0 <= n <= 127 for n in args.notes) or not 1 <= args.velocity <= 127 or not 1 <= args.channel <= 16:
        print("FAIL: notes 0-127, velocity 1-127, channel 1-16", file=sys.stderr)
        return 2

    status = 0x90 | (args.channel - 1)
    note_ons = [bytes((status, n, args.velocity)) for n in args.notes]
    note_offs = [bytes((status & 0xEF, n, 0)) for n in args.notes]

    client = jack.Client("vorzel-chord", no_start_server=True)
    port = client.midi_outports.register("out")
    connected = threading.Event()
    sent_on = threading.Event()
    release = threading.Event()
    sent_off = threading.Event()

    @client.set_process_callback
    def process(frames):
        port.clear_buffer()
        if connected.is_set() and not sent_on.is_set():
            for message in note_ons:
                port.write_midi_event(0, message)
            sent_on.set()
        elif release.is_set() and sent_on.is_set() and not sent_off.is_set():
            for message in note_offs:
                port.write_midi_event(0, message)
            sent_off.set()

    def let_go(*_):
        release.set()

    signal.signal(signal.SIGTERM, let_go)
    signal.signal(signal.SIGINT, let_go)

    with client:
        client.connect(port, args.target_port)
        connected.set()
        if not sent_on.wait(timeout=10.0):
            print("FAIL: the JACK server ran no cycle for the chord", file=sys.stderr)
            return 1
        print("holding %s" % " ".join(str(n) for n in args.notes), flush=True)

        def wait_for_end_of_input():
            sys.stdin.read()
            release.set()

        threading.Thread(target=wait_for_end_of_input, daemon=True).start()
        while not release.wait(timeout=0.2):
            pass
        sent_off.wait(timeout=5.0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
