#!/usr/bin/env bash
# Launches the standalone app on a virtual display and checks that its window "Vorzel" appears.
# Usage: standalone-window.sh <path to the Vorzel executable> [screenshot.png]
set -euo pipefail
app="$1"
shot="${2:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xvfb-session.sh"

for tool in xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
[ -x "$app" ] || { echo "FAIL: $app is not built" >&2; exit 1; }

home="$(mktemp -d)"
cleanup() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "${APP_PID:-}" ] && wait "$APP_PID" 2>/dev/null || true
    stop_xvfb
    rm -rf "$home"
}
trap cleanup EXIT

start_xvfb
HOME="$home" "$app" >"$home/app.log" 2>&1 &
APP_PID=$!

wait_for_window Vorzel "$APP_PID" "$home/app.log" 20
window="$WINDOW"
echo "window $window: $(xdotool getwindowname "$window")"

if [ -n "$shot" ]; then
    sleep 1
    import -window root "$shot"
    echo "screenshot: $shot"
fi

kill -TERM "$APP_PID"
for i in $(seq 1 50); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$APP_PID" 2>/dev/null; then
    echo "FAIL: the app did not quit on SIGTERM"
    exit 1
fi
APP_PID=""
echo "PASS"
