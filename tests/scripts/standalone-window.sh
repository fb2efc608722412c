#!/usr/bin/env bash
# Launches the standalone app on a virtual display, checks that its window "Vorzel" appears and that it quits
# cleanly from its close button.
# With --jack it runs on a private JACK server (dummy backend): the app's audio device is chosen through the
# standalone's settings file in its temporary HOME, and its two audio outputs must appear as JACK ports.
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
. "$here/app-session.sh"
. "$here/jack-session.sh"

require_tools xdotool xdpyinfo ${shot:+import}

begin_app_session
trap 'end_app_session; stop_jackd' EXIT

start_xvfb
if [ -n "$jack" ]; then
    start_jackd "$APP_HOME/jackd.log" 48000 512
    # The standalone wrapper keeps its audio setup in ~/.config/Vorzel.settings (XML properties file; the
    # "audioSetup" value holds the device manager's DEVICESETUP element).
    mkdir -p "$APP_HOME/.config"
    write_jack_settings "$APP_HOME"
fi
start_app "$app" "$APP_HOME"
echo "window $APP_WINDOW: $(xdotool getwindowname "$APP_WINDOW")"

if [ -n "$jack" ]; then
    # The framework's JACK client takes the plug-in's name; its outputs are out_1 and out_2.
    wait_for_ports --pid "$APP_PID" "Vorzel:out_1" "Vorzel:out_2"
    echo "JACK ports of the app:"
    jack_ports -p -c Vorzel: | sed 's/^/  /'
    for p in out_1 out_2; do
        listed="$(jack_ports -p "Vorzel:$p")"
        grep -q "output" <<<"$listed" || { echo "FAIL: Vorzel:$p is not an output port"; exit 1; }
    done
    listed="$(jack_ports Vorzel:)"
    if grep -qv "^Vorzel:out_[12]$" <<<"$listed"; then
        echo "FAIL: the app registered ports other than its two outputs"
        exit 1
    fi
fi

if [ -n "$shot" ]; then
    sleep 1
    import -window root "$shot"
    echo "screenshot: $shot"
fi

quit_app
if [ -n "$jack" ]; then
    listed="$(jack_ports)"
    if grep -q "^Vorzel:" <<<"$listed"; then
        echo "FAIL: the app's JACK ports outlived it"
        exit 1
    fi
    jackd_alive || { echo "FAIL: jackd did not survive the app"; exit 1; }
    echo "its JACK ports are gone; jackd reported $(jackd_xruns) xrun line(s) (tolerated)"
fi
echo "PASS"
