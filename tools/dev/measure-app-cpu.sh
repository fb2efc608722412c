#!/usr/bin/env bash
# Measures what the app costs the machine with its window open: the standalone app on a virtual display (Xvfb) on a
# JACK server with the dummy backend, first at rest (nothing playing, the pointer outside the window), then with a
# four-note chord held on the computer keyboard (A, D, G and K: C4, E4, G4 and C5). The figure is the process's CPU
# time (user and system, every thread: the editor and the audio alike) read from /proc/<pid>/stat at the start and
# the end of each window, as a percentage of one core. After the chord's window a one-second recording checks that
# the chord sounded, so a figure never comes from a silent app.
#
# With --host, the plug-in's own editor is measured the same way in a host: Debian's jalv.gtk3 shows the LV2
# build's window on the same display, restored from a state holding a test wavetable, and the chord comes from a
# JACK MIDI client (tools/dev/hold-chord.py) on jalv's MIDI input. That figure includes jalv's own work.
#
# Usage: measure-app-cpu.sh [--seconds S] [--runs N] [--settle S] [--host | --host-only] [--generic-ui] [--threads]
#                           [--screenshots DIR] [build folder]
#   build folder: a Release build (default: build); its Standalone, LV2 bundle and vorzel-host-fixture are used.
#   --app PATH, --lv2 FOLDER, --fixture PATH   the app, the folder holding Vorzel.lv2 and the host fixture, where
#                 they are not at their places in the build folder
#   --seconds S   length of each measuring window (default 15)
#   --runs N      app starts, each measured at rest and with the chord (default 1)
#   --settle S    seconds between the window appearing and the first measurement (default 4)
#   --screenshots DIR  keeps a picture of the screen at rest and with the chord held, per run, in DIR
#   --threads     also prints each thread's ticks (name from /proc) under each window's figure
#   --generic-ui  in the host, jalv's own generic controls instead of the plug-in's editor: the figure of the host
#                 and the plug-in's audio without our editor, to tell the editor's share from the host's
# Prints one line per window, e.g. "app at rest: 0.73 % of one core (11 ticks in 15.00 s)", and at the end the
# median of each kind over the runs. Needs Xvfb, xdotool, xdpyinfo, jackd, jack_lsp, jack_capture, python3 and (for
# --host) jalv.gtk3 with python3-jack-client. Run it on a quiet machine: the figures are the app's alone, but a
# busy machine slows everything the app does (the script prints the load average before it starts).
set -euo pipefail

seconds=15
runs=1
settle=4
measure_app=1
measure_host=""
build=""
shots=""
per_thread=""
generic_ui=""
app=""
lv2_folder=""
fixture=""
while [ $# -gt 0 ]; do
    case "$1" in
        --app) app="$2"; shift 2 ;;
        --lv2) lv2_folder="$2"; shift 2 ;;
        --fixture) fixture="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --settle) settle="$2"; shift 2 ;;
        --screenshots) shots="$2"; shift 2 ;;
        --threads) per_thread=1; shift ;;
        --generic-ui) generic_ui=1; shift ;;
        --host) measure_host=1; shift ;;
        --host-only) measure_host=1; measure_app=""; shift ;;
        -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) build="$1"; shift ;;
    esac
done
build="${build:-build}"
[[ "$seconds" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "--seconds takes a number" >&2; exit 2; }
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "--runs takes a whole number of at least 1" >&2; exit 2; }
[[ "$settle" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "--settle takes a number" >&2; exit 2; }

app="${app:-$build/Vorzel_artefacts/Release/Standalone/Vorzel}"
lv2_folder="${lv2_folder:-$build/Vorzel_artefacts/Release/LV2}"
fixture="${fixture:-$build/tools/vorzel-host-fixture}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scripts="$here/../../tests/scripts"
. "$scripts/xvfb-session.sh"
. "$scripts/app-session.sh"
. "$scripts/jack-session.sh"
python=/usr/bin/python3

require_tools xdotool xdpyinfo jackd jack_lsp jack_capture "$python"
if [ -n "$shots" ]; then
    require_tools import
    mkdir -p "$shots"
fi
if [ -n "$measure_app" ]; then
    [ -x "$app" ] || { echo "FAIL: $app is not built" >&2; exit 1; }
fi
if [ -n "$measure_host" ]; then
    require_tools jalv.gtk3
    "$python" -c "import jack" 2>/dev/null || { echo "FAIL: python3-jack-client is not installed" >&2; exit 1; }
    [ -x "$fixture" ] || { echo "FAIL: $fixture is not built" >&2; exit 1; }
    [ -f "$lv2_folder/Vorzel.lv2/manifest.ttl" ] || { echo "FAIL: no LV2 bundle in $lv2_folder" >&2; exit 1; }
    lv2_folder="$(cd "$lv2_folder" && pwd)" # jalv needs an absolute LV2_PATH
    uri="$(sed -n 's/^<\([^>]*\)>.*/\1/p' "$lv2_folder/Vorzel.lv2/manifest.ttl" | head -n 1)"
    [ -n "$uri" ] || { echo "FAIL: no plug-in URI in the LV2 manifest" >&2; exit 1; }
fi

ticks_per_second="$(getconf CLK_TCK)"
results="$(mktemp)"
begin_app_session
finish() {
    local status=$?
    [ -n "${CHORD_PID:-}" ] && kill "$CHORD_PID" 2>/dev/null || true
    [ -n "${JALV_PID:-}" ] && kill "$JALV_PID" 2>/dev/null || true
    end_app_session
    stop_jackd
    rm -f "$results"
    exit $status
}
trap finish EXIT

# user + system time of a process so far, in clock ticks (the fields after the name in brackets, which may hold spaces)
process_ticks() {
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# thread_ticks <pid>: one line per thread, "<tid> <ticks> <name>"
thread_ticks() {
    local task
    for task in /proc/"$1"/task/*; do
        [ -r "$task/stat" ] || continue
        printf '%s %s %s\n' "${task##*/}" "$(sed 's/^.*) //' "$task/stat" 2>/dev/null | awk '{ print $12 + $13 }')" \
            "$(tr ' ' '_' <"$task/comm" 2>/dev/null)"
    done
}

# measure <pid> <what>: the process's share of one core over the next $seconds seconds
measure() {
    local pid="$1" what="$2" t0 t1 c0 c1 before=""
    kill -0 "$pid" 2>/dev/null || { echo "FAIL: the process to measure ($what) is gone"; exit 1; }
    [ -n "$per_thread" ] && before="$(thread_ticks "$pid")"
    c0="$(process_ticks "$pid")"
    t0="$(date +%s.%N)"
    sleep "$seconds"
    c1="$(process_ticks "$pid")"
    t1="$(date +%s.%N)"
    if [ -n "$per_thread" ]; then
        # each thread's ticks in the window, the busiest first (a thread that ended in the window is left out)
        join <(echo "$before" | sort -k1,1) <(thread_ticks "$pid" | sort -k1,1) \
            | awk '{ d = $4 - $2; if (d > 0) printf "  thread %s (%s): %d ticks\n", $1, $3, d }' | sort -t : -k2,2nr
    fi
    awk -v what="$what" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks_per_second" 'BEGIN {
        printf "%s: %.2f %% of one core (%d ticks in %.2f s)\n", what, 100 * (c1 - c0) / hz / (t1 - t0), c1 - c0, t1 - t0 }' \
        | tee -a "$results"
}

# check_sounds <port 1> <port 2>: records one second of two outputs and fails when it is silent
check_sounds() {
    local wav="$APP_HOME/check.wav"
    rm -f "$wav"
    jack_capture -d 1 -dc -ns -b 16 -c 2 -p "$1" -p "$2" "$wav" >"$APP_HOME/capture.log" 2>&1 \
        || { echo "FAIL: jack_capture failed"; cat "$APP_HOME/capture.log"; exit 1; }
    "$python" - "$wav" <<'PY'
import array, sys, wave
with wave.open(sys.argv[1]) as w:
    samples = array.array("h", w.readframes(w.getnframes()))
peak = max((abs(s) for s in samples), default=0) / 32768.0
if peak < 0.01:
    sys.exit("FAIL: the chord did not sound (peak %.4f)" % peak)
print("  the chord sounded (peak %.2f of full scale)" % peak)
PY
}

# screenshot <name>: a picture of the whole screen into the --screenshots folder, if one was given
screenshot() {
    [ -z "$shots" ] || import -window root "$shots/$1.png"
}

# X key repeat off: a held key then stays one key press, as a chord held on a real keyboard reaches the app once.
key_repeat_off() {
    "$python" - <<'PY'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("FAIL: cannot open the display to turn key repeat off")
x11.XAutoRepeatOff(ctypes.c_void_p(display))
x11.XCloseDisplay(ctypes.c_void_p(display))
PY
}

# pointer_outside <window>: puts the pointer on the screen's bottom-right pixel, outside the window, so nothing is hovered
pointer_outside() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    local screen_w screen_h
    read -r screen_w screen_h <<<"$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')"
    if [ $((X + WIDTH)) -ge "$screen_w" ] && [ $((Y + HEIGHT)) -ge "$screen_h" ]; then
        echo "FAIL: the window covers the screen's corner; the pointer would hover it" >&2
        exit 1
    fi
    xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
}

measure_app_once() {
    local run="$1"
    local home="$APP_HOME/app-$run"
    mkdir -p "$home/.config"
    write_jack_settings "$home"
    start_app "$app" "$home"
    wait_for_ports --pid "$APP_PID" "Vorzel:out_1" "Vorzel:out_2"
    xdotool windowfocus "$APP_WINDOW"
    pointer_outside "$APP_WINDOW"
    sleep "$settle"
    measure "$APP_PID" "app at rest"
    screenshot "app-$run-rest"

    xdotool keydown a keydown d keydown g keydown k
    sleep 1
    measure "$APP_PID" "app chord held"
    screenshot "app-$run-chord"
    check_sounds Vorzel:out_1 Vorzel:out_2
    xdotool keyup a keyup d keyup g keyup k
    stop_app
}

measure_host_once() {
    local run="$1"
    local work="$APP_HOME/host-$run" client="vorzel-jalv" window=""
    mkdir -p "$work"
    "$fixture" --wavetable "$work/wavetable.wav" --state "$work/state.bin" --lv2-state "$work/lv2-state" --uri "$uri" \
        >"$work/fixture.log" 2>&1 || { echo "FAIL: the host fixture failed"; cat "$work/fixture.log"; exit 1; }
    local ui_option=() what="plug-in in jalv"
    if [ -n "$generic_ui" ]; then
        ui_option=(-g)
        what="jalv generic controls"
    fi
    HOME="$work" LV2_PATH="$lv2_folder" jalv.gtk3 -n "$client" "${ui_option[@]}" -l "$work/lv2-state" </dev/null \
        >"$work/jalv.log" 2>&1 &
    JALV_PID=$!
    wait_for_ports --pid "$JALV_PID" "$client:audio_out_1" "$client:audio_out_2" "$client:in"
    local i
    for i in $(seq 1 50); do
        window="$(xdotool search --onlyvisible --pid "$JALV_PID" 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "FAIL: jalv showed no window"; cat "$work/jalv.log"; exit 1; }
    if [ -z "$generic_ui" ]; then
        grep -q "^UI: " "$work/jalv.log" || { echo "FAIL: jalv did not show the plug-in's own editor"; cat "$work/jalv.log"; exit 1; }
    fi
    pointer_outside "$window"
    sleep "$settle"
    measure "$JALV_PID" "$what at rest"
    screenshot "host-$run-rest"

    exec 4> >("$python" "$here/hold-chord.py" "$client:in" 60 64 67 72 >"$work/chord.log" 2>&1)
    CHORD_PID=$!
    for i in $(seq 1 50); do
        grep -q "^holding" "$work/chord.log" && break
        sleep 0.1
    done
    grep -q "^holding" "$work/chord.log" || { echo "FAIL: the chord did not start"; cat "$work/chord.log"; exit 1; }
    sleep 1
    measure "$JALV_PID" "$what chord held"
    screenshot "host-$run-chord"
    check_sounds "$client:audio_out_1" "$client:audio_out_2"
    exec 4>&- # the end of its input lets the chord go
    wait "$CHORD_PID" 2>/dev/null || true
    CHORD_PID=""
    kill "$JALV_PID" 2>/dev/null || true
    wait "$JALV_PID" 2>/dev/null || true
    JALV_PID=""
}

echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores"
start_xvfb
key_repeat_off
start_jackd "$APP_HOME/jackd.log" 48000 512
for run in $(seq 1 "$runs"); do
    echo "--- run $run of $runs"
    [ -n "$measure_app" ] && measure_app_once "$run"
    [ -n "$measure_host" ] && measure_host_once "$run"
done
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg); jackd reported $(jackd_xruns) xrun line(s)"

echo "--- median of $runs run(s), % of one core over ${seconds} s windows"
sed 's/: \([0-9.]*\) % .*/\t\1/' "$results" | sort -t "$(printf '\t')" -k1,1 -k2,2n \
    | awk -F '\t' '{ v[$1] = v[$1] " " $2; n[$1]++ }
        END { for (k in v) { split(substr(v[k], 2), a, " "); m = (n[k] % 2) ? a[(n[k] + 1) / 2] : (a[n[k] / 2] + a[n[k] / 2 + 1]) / 2;
              printf "median %s: %.2f %%\n", k, m } }' | sort
