#!/usr/bin/env bash
# Starts the Windows standalone Vorzel.exe under Wine on a virtual display, waits for its window "Vorzel", checks a
# screenshot of it for the editor's colours, closes the window the way a user does (close button) and wants the app
# to end by itself with exit code 0.
# Usage: standalone-under-wine.sh <wine prefix> <Vorzel.exe> [screenshot.png]
set -euo pipefail
prefix="$1"
exe="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-session.sh"
. "$here/../scripts/app-session.sh"

require_tools xdotool import convert python3
[ -f "$exe" ] || { echo "FAIL: $exe is not built" >&2; exit 1; }
[ -f "$prefix/system.reg" ] || { echo "FAIL: no Wine prefix in $prefix" >&2; exit 1; }

work="$(mktemp -d)"
shot="${3:-$work/standalone.png}"
cleanup() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
    end_wine_session
    rm -rf "$work"
}
trap cleanup EXIT

wine_session "$prefix"
wine "$exe" >"$work/app.log" 2>&1 &
APP_PID=$!

wait_for_app_window "$work/app.log" 60
window="$APP_WINDOW"
echo "window $window: \"$(xdotool getwindowname "$window")\", $(xdotool getwindowgeometry "$window" | tail -n 1 | xargs)"

sleep 2 # let it paint
import -window "$window" "$shot"
echo "screenshot: $shot"
convert "$shot" -depth 8 ppm:- | python3 "$here/screenshot_colours.py" \
    || { echo "FAIL: the screenshot does not show the expected colours"; exit 1; }

# The close request a window manager's close button sends; Wine turns it into the window's SC_CLOSE.
python3 "$here/close_window.py" "$window" >"$work/close.log" 2>&1 || { cat "$work/close.log"; exit 1; }
status=""
for i in $(seq 1 150); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
        set +e; wait "$APP_PID"; status=$?; set -e
        break
    fi
    sleep 0.2
done
if [ -z "$status" ]; then
    echo "FAIL: the app did not quit after its window was closed"
    cat "$work/close.log" "$work/app.log"
    exit 1
fi
APP_PID=""
if [ "$status" -ne 0 ] || grep -qiE 'unhandled exception|page fault|backtrace' "$work/app.log"; then
    echo "FAIL: the app ended with exit code $status"
    cat "$work/app.log"
    exit 1
fi
echo "PASS: the window closed and the app ended with exit code 0"
