#!/usr/bin/env bash
# The app started as the desktop menu starts it: by its bare name "vorzel", found through PATH (here a folder holding
# a link to the executable), from an unrelated working folder, with a fresh home folder, on a virtual display and a
# JACK server (dummy backend). It must find its factory library all the same and open with the first-start sound:
# two keys pressed on the computer keyboard are recorded from JACK and must sound at their pitches, then fall silent
# within the tail the plug-in declares (check-recording.py).
# Usage: standalone-from-path.sh <path to the Vorzel executable> [folder to keep the recording and logs in]
set -euo pipefail
app="$1"
keep="${2:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xvfb-session.sh"
. "$here/app-session.sh"
. "$here/jack-session.sh"
python=/usr/bin/python3

require_tools xdotool xdpyinfo jack_capture jack_lsp
"$python" -c "import numpy" 2>/dev/null || { echo "FAIL: python3-numpy is not installed" >&2; exit 1; }
[ -x "$app" ] || { echo "FAIL: $app is not built" >&2; exit 1; }

begin_app_session
finish() {
    local status=$?
    [ -n "${CAPTURE_PID:-}" ] && kill "$CAPTURE_PID" 2>/dev/null || true
    if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$APP_HOME"/. "$keep"/ && echo "kept the session in $keep"; fi
    end_app_session
    stop_jackd
    exit $status
}
trap finish EXIT

start_xvfb
start_jackd "$APP_HOME/jackd.log" 48000 512
mkdir -p "$APP_HOME/.config"
write_jack_settings "$APP_HOME"

# PATH leads to the program only through a folder of links, and the working folder has nothing to do with it.
mkdir -p "$APP_HOME/bin" "$APP_HOME/elsewhere"
ln -s "$(realpath "$app")" "$APP_HOME/bin/vorzel"
env -C "$APP_HOME/elsewhere" HOME="$APP_HOME" PATH="$APP_HOME/bin:$PATH" vorzel >"$APP_HOME/app.log" 2>&1 &
APP_PID=$!
wait_for_app_window "$APP_HOME/app.log" 20
echo "started as \"vorzel\" through PATH in $APP_HOME/elsewhere: window $APP_WINDOW, process $APP_PID"
wait_for_ports --pid "$APP_PID" "Vorzel:out_1" "Vorzel:out_2"

seconds=9
jack_capture -d "$seconds" -dc -ns -b FLOAT -c 2 -p Vorzel:out_1 -p Vorzel:out_2 "$APP_HOME/recording.wav" \
    >"$APP_HOME/capture.log" 2>&1 &
CAPTURE_PID=$!
wait_for_connection Vorzel:out_1 jack_capture
wait_for_connection Vorzel:out_2 jack_capture
sleep 0.5
xdotool windowfocus "$APP_WINDOW" # there is no window manager on the virtual display
sleep 0.5

# Times in the schedule count from the first key press, where the recording's first sound is.
first_on=""
notes=""
now() { date +%s.%N; }
# press <computer key> <note it plays at the default octave>: held for a second
press() {
    local on off
    xdotool keydown "$1"
    on="$(now)"
    sleep 1.0
    off="$(now)"
    xdotool keyup "$1"
    first_on="${first_on:-$on}"
    notes="$notes $2:$on:$off"
    echo "key $1: note $2"
    sleep 0.7
}
press a 60
press h 69

wait "$CAPTURE_PID" || { CAPTURE_PID=""; echo "FAIL: jack_capture failed"; cat "$APP_HOME/capture.log"; exit 1; }
CAPTURE_PID=""
kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: the app exited while it was played"; cat "$APP_HOME/app.log"; exit 1; }
"$python" - "$first_on" $notes >"$APP_HOME/schedule.json" <<'PY'
import json, sys
first = float(sys.argv[1])
notes = [dict(note=int(n), start=float(on) - first, end=float(off) - first)
         for n, on, off in (item.split(":") for item in sys.argv[2:])]
print(json.dumps({"notes": notes, "last_off": max(n["end"] for n in notes)}))
PY
# The first-start sound's chorus moves the strongest partial by up to about 16 cents; a wrong note is 100 away.
"$python" "$here/check-recording.py" "$APP_HOME/recording.wav" "$APP_HOME/schedule.json" --pitch-cents 30
quit_app
echo "PASS"
