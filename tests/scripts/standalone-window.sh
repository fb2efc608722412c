#!/usr/bin/env bash
# Launches the standalone app on a virtual display and checks that its window "Vorzel" appears.
# With --jack it runs on a private JACK server (dummy backend): the app's audio device is chosen through the
# standalone's settings file in a temporary HOME, and its two audio outputs must appear as JACK ports.
# Usage: standalone-window.sh [--jack] <path to the Vorzel executable> [screenshot.png]
set -euo pipefail
jack=""
if [ "${1:-}" = "--jack" ]; then
    jack=1
    shift
fi
app="$1"
shot="${2:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xvfb-session.sh"
. "$here/jack-session.sh"

for tool in xdotool xdpyinfo ${shot:+import}; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
[ -x "$app" ] || { echo "FAIL: $app is not built" >&2; exit 1; }

home="$(mktemp -d)"
cleanup() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "${APP_PID:-}" ] && wait "$APP_PID" 2>/dev/null || true
    stop_xvfb
    stop_jackd
    rm -rf "$home"
}
trap cleanup EXIT

start_xvfb
if [ -n "$jack" ]; then
    start_jackd "$home/jackd.log" 48000 512
    # The standalone wrapper keeps its audio setup in ~/.config/Vorzel.settings (XML properties file; the
    # "audioSetup" value holds the device manager's DEVICESETUP element).
    mkdir -p "$home/.config"
    cat >"$home/.config/Vorzel.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
SETTINGS
fi
HOME="$home" "$app" >"$home/app.log" 2>&1 &
APP_PID=$!

window=""
for i in $(seq 1 100); do
    window="$(xdotool search --name '^Vorzel$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: the app exited early"; cat "$home/app.log"; exit 1; }
    sleep 0.2
done
[ -n "$window" ] || { echo "FAIL: no window named Vorzel appeared"; cat "$home/app.log"; exit 1; }
echo "window $window: $(xdotool getwindowname "$window")"

if [ -n "$jack" ]; then
    # The framework's JACK client takes the plug-in's name; its outputs are out_1 and out_2.
    wait_for_ports --pid "$APP_PID" "Vorzel:out_1" "Vorzel:out_2"
    echo "JACK ports of the app:"
    jack_lsp -p -c Vorzel: | sed 's/^/  /'
    for p in out_1 out_2; do
        jack_lsp -p "Vorzel:$p" | grep -q "output" || { echo "FAIL: Vorzel:$p is not an output port"; exit 1; }
    done
    if jack_lsp Vorzel: | grep -qv "^Vorzel:out_[12]$"; then
        echo "FAIL: the app registered ports other than its two outputs"
        exit 1
    fi
fi

if [ -n "$shot" ]; then
    sleep 1
    import -window root "$shot"
    echo "screenshot: $shot"
fi

# Close it as a user does: the close button at the right end of the window's title bar (the framework draws
# the title bar itself; there is no window manager on the virtual display).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 19)) 14 click 1
for i in $(seq 1 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$APP_PID" 2>/dev/null; then
    echo "FAIL: the app did not quit from its close button"
    exit 1
fi
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || { echo "FAIL: the app exited with status $status"; cat "$home/app.log"; exit 1; }
echo "the app quit from its close button with status 0"
if [ -n "$jack" ]; then
    if jack_lsp | grep -q "^Vorzel:"; then
        echo "FAIL: the app's JACK ports outlived it"
        exit 1
    fi
    jackd_alive || { echo "FAIL: jackd did not survive the app"; exit 1; }
    echo "its JACK ports are gone; jackd reported $(jackd_xruns) xrun line(s) (tolerated)"
fi
echo "PASS"
