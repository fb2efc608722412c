#!/usr/bin/env bash
# Sourced by tests that need an audio server: start_jackd starts a JACK server with the dummy backend (no
# hardware) under a private name and exports JACK_DEFAULT_SERVER, so every client started afterwards talks to it;
# stop_jackd ends it by PID. The server runs synchronously (-S): it waits for every client to finish a cycle
# before it starts the next, so on a busy machine a slow cycle is late rather than lost, and no MIDI event or
# audio block goes missing between the clients. The server still reports such late cycles as xruns; tests
# tolerate those and count them with jackd_xruns. No client may start a server of its own
# (JACK_NO_START_SERVER), so every process in a test is one the test started and stops.
#
# Usage: start_jackd <log file> [sample rate] [period]

start_jackd() {
    local log="$1" rate="${2:-48000}" period="${3:-512}"
    local tool
    for tool in jackd jack_lsp; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (package jackd2)" >&2; exit 1; }
    done

    export JACK_DEFAULT_SERVER="vorzel-test-$$-$RANDOM"
    export JACK_NO_AUDIO_RESERVATION=1
    export JACK_NO_START_SERVER=1
    JACKD_LOG="$log"
    jackd --no-realtime -S -n "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p "$period" >"$JACKD_LOG" 2>&1 &
    JACKD_PID=$!

    local i
    for i in $(seq 1 100); do
        if jack_lsp >/dev/null 2>&1; then
            echo "jackd $JACKD_PID: server \"$JACK_DEFAULT_SERVER\", synchronous, dummy backend, $rate Hz, period $period"
            return 0
        fi
        kill -0 "$JACKD_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "FAIL: jackd did not start" >&2
    cat "$JACKD_LOG" >&2
    exit 1
}

# True while the server still runs.
jackd_alive() {
    [ -n "${JACKD_PID:-}" ] && kill -0 "$JACKD_PID" 2>/dev/null
}

# Number of xruns the server has reported so far.
jackd_xruns() {
    grep -ci "xrun" "$JACKD_LOG" 2>/dev/null || true
}

stop_jackd() {
    if [ -n "${JACKD_PID:-}" ]; then
        kill "$JACKD_PID" 2>/dev/null || true
        wait "$JACKD_PID" 2>/dev/null || true
        JACKD_PID=""
    fi
}

# jack_lsp with its arguments, tried up to five times: on a loaded machine a synchronous server may refuse a new
# client now and then ("Cannot open lsp client"), and a query that quietly lists nothing would pass a test that
# looks for something missing. Fails loudly when no try succeeds.
jack_ports() {
    local i out
    for i in 1 2 3 4 5; do
        if out="$(jack_lsp "$@" 2>/dev/null)"; then
            [ -z "$out" ] || printf '%s\n' "$out"
            return 0
        fi
        sleep 0.5
    done
    echo "FAIL: jack_lsp $* could not reach the server \"$JACK_DEFAULT_SERVER\"" >&2
    exit 1
}

# Waits until every named port exists (up to about 10 s); fails loudly naming the missing ones, at once if the
# process given with --pid (the one that should create them) has exited.
wait_for_ports() {
    local owner=""
    if [ "$1" = "--pid" ]; then owner="$2"; shift 2; fi
    local i p missing listed
    for i in $(seq 1 100); do
        missing=""
        listed="$(jack_lsp 2>/dev/null || true)"
        for p in "$@"; do
            grep -qxF "$p" <<<"$listed" || missing="$missing $p"
        done
        [ -z "$missing" ] && return 0
        if [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null; then
            echo "FAIL: process $owner exited before its JACK ports appeared" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "FAIL: JACK ports missing:$missing" >&2
    echo "ports present:" >&2
    jack_lsp >&2 || true
    exit 1
}

# Waits until the port is connected to a port of the named client (up to about 10 s).
wait_for_connection() {
    local port="$1" client="$2" i
    for i in $(seq 1 100); do
        jack_lsp -c "$port" 2>/dev/null | grep -q "^ *$client:" && return 0
        sleep 0.1
    done
    echo "FAIL: $port is not connected to $client" >&2
    jack_lsp -c >&2 || true
    exit 1
}
