#!/usr/bin/env bash
# LV2 end to end: Debian's jalv hosts our LV2 bundle on a JACK server with the dummy backend, restoring an LV2
# state that names a test wavetable; a player sends MIDI files into the plug-in's MIDI input at their sample times
# and jack_capture records its two outputs. First a file of single notes (pitch within a few cents), then the
# opening of a real Standard MIDI File (not silent, finite, below clipping); after each, silence once release and
# tail are over. xruns of the dummy server are tolerated; a plug-in or port that disappears fails the test.
#
# Usage: lv2-jalv-playback.sh <vorzel-host-fixture> <LV2 folder holding Vorzel.lv2> <plug-in URI> [keep dir]
set -euo pipefail
fixture="$1"
lv2_folder="$(cd "$2" && pwd)" # jalv needs an absolute LV2_PATH
uri="$3"
keep="${4:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/jack-session.sh"

real_midi=/usr/share/games/openttd/baseset/openmsx/coconut_run2.mid
real_seconds=10
python=/usr/bin/python3

for tool in jalv jack_capture jack_lsp; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
[ -x "$python" ] || { echo "FAIL: $python is not installed" >&2; exit 1; }
"$python" -c "import jack, mido, numpy" 2>/dev/null \
    || { echo "FAIL: python3-jack-client, python3-mido or python3-numpy is not installed" >&2; exit 1; }
[ -f "$real_midi" ] || { echo "FAIL: $real_midi is missing (package openttd-openmsx)" >&2; exit 1; }
[ -x "$fixture" ] || { echo "FAIL: $fixture is not built" >&2; exit 1; }
[ -f "$lv2_folder/Vorzel.lv2/manifest.ttl" ] || { echo "FAIL: no LV2 bundle in $lv2_folder" >&2; exit 1; }

work="$(mktemp -d)"
cleanup() {
    local status=$?
    if [ "$status" -ne 0 ] && [ -s "$work/jalv.log" ]; then
        echo "jalv printed:"
        sed 's/^/  /' "$work/jalv.log"
    fi
    [ -n "${CAPTURE_PID:-}" ] && kill "$CAPTURE_PID" 2>/dev/null || true
    [ -n "${PLAYER_PID:-}" ] && kill "$PLAYER_PID" 2>/dev/null || true
    exec 3>&- # end of jalv's input: it quits on its own
    if [ -n "${JALV_PID:-}" ]; then
        for i in $(seq 1 30); do kill -0 "$JALV_PID" 2>/dev/null || break; sleep 0.1; done
        kill "$JALV_PID" 2>/dev/null || true
        wait "$JALV_PID" 2>/dev/null || true
    fi
    stop_jackd
    if [ -n "$keep" ]; then
        mkdir -p "$keep" && cp -r "$work"/. "$keep"/ && echo "kept the recordings and logs in $keep"
    fi
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM

"$fixture" --wavetable "$work/wavetable.wav" --state "$work/state.bin" --lv2-state "$work/lv2-state" --uri "$uri"

start_jackd "$work/jackd.log" 48000 512

# jalv reads commands from its input and quits at its end, so the input is a pipe held open by this script.
mkfifo "$work/jalv-input"
exec 3<>"$work/jalv-input"
client=vorzel-jalv
DISPLAY= LV2_PATH="$lv2_folder" jalv -x -n "$client" -l "$work/lv2-state" <"$work/jalv-input" >"$work/jalv.log" 2>&1 3>&- &
JALV_PID=$!
ports=("$client:audio_out_1" "$client:audio_out_2" "$client:in")
wait_for_ports --pid "$JALV_PID" "${ports[@]}"
echo "jalv $JALV_PID is hosting <$uri>; its JACK ports:"
jack_ports -t "$client" | sed 's/^/  /'
listed="$(jack_ports -t "$client:in")"
grep -q "midi" <<<"$listed" || { echo "FAIL: $client:in is not a MIDI port"; exit 1; }

# The plug-in and its ports must still be there after every stage.
check_host_alive() {
    kill -0 "$JALV_PID" 2>/dev/null || { echo "FAIL: jalv exited ($1)"; cat "$work/jalv.log"; exit 1; }
    jackd_alive || { echo "FAIL: jackd exited ($1)"; exit 1; }
    local p listed
    listed="$(jack_ports)"
    for p in "${ports[@]}"; do
        grep -qxF "$p" <<<"$listed" || { echo "FAIL: port $p disappeared ($1)"; exit 1; }
    done
}

# Records the plug-in while the player plays; then checks the recording.
#   play_and_check <name> <midi file> <capture seconds> <player options...> -- <check options...>
play_and_check() {
    local name="$1" midi="$2" seconds="$3"
    shift 3
    local player_args=() check_args=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do player_args+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    check_args=("$@")

    jack_capture -d "$seconds" -dc -ns -b FLOAT -c 2 -p "$client:audio_out_1" -p "$client:audio_out_2" \
        "$work/$name.wav" >"$work/$name-capture.log" 2>&1 3>&- &
    CAPTURE_PID=$!
    wait_for_connection "$client:audio_out_1" jack_capture
    wait_for_connection "$client:audio_out_2" jack_capture

    "$python" "$here/jack-midi-player.py" "$midi" "$client:in" "$work/$name.json" "${player_args[@]}" 3>&- &
    PLAYER_PID=$!
    wait "$PLAYER_PID" || { PLAYER_PID=""; echo "FAIL: the MIDI player failed ($name)"; exit 1; }
    PLAYER_PID=""
    check_host_alive "after playing $name"

    wait "$CAPTURE_PID" || { CAPTURE_PID=""; echo "FAIL: jack_capture failed ($name)"; cat "$work/$name-capture.log"; exit 1; }
    CAPTURE_PID=""
    check_host_alive "after recording $name"
    "$python" "$here/check-recording.py" "$work/$name.wav" "$work/$name.json" "${check_args[@]}"
}

"$python" "$here/write-pitch-midi.py" "$work/pitch.mid"
echo "--- single notes: pitch"
play_and_check pitch "$work/pitch.mid" 14 -- --pitch-cents 3 --tail 2.0

echo "--- real file: the first $real_seconds s of $(basename "$real_midi")"
play_and_check real "$real_midi" $((real_seconds + 7)) --seconds "$real_seconds" -- --tail 2.0

echo "jackd reported $(jackd_xruns) xrun line(s) (tolerated)"
check_host_alive "at the end"

# End of input: jalv closes the plug-in and quits by itself.
exec 3>&-
for i in $(seq 1 50); do kill -0 "$JALV_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$JALV_PID" 2>/dev/null && { echo "FAIL: jalv did not quit at the end of its input"; exit 1; }
jalv_status=0
wait "$JALV_PID" || jalv_status=$?
JALV_PID=""
echo "jalv printed:"
sed 's/^/  /' "$work/jalv.log"
[ "$jalv_status" -eq 0 ] || { echo "FAIL: jalv exited with status $jalv_status"; exit 1; }
echo "PASS"
