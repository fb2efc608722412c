#!/usr/bin/env bash
# Launches the standalone app on a virtual display and checks that its window "Vorzel" appears.
# Usage: standalone-window.sh <path to the Vorzel executable> [screenshot.png]
set -euo pipefail
app="$1"
shot="${2:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xvfb-session.sh"
. "$here/app-session.sh"

require_tools xdotool xdpyinfo

begin_app_session

start_xvfb
start_app "$app" "$APP_HOME"
echo "window $APP_WINDOW: $(xdotool getwindowname "$APP_WINDOW")"

if [ -n "$shot" ]; then
    sleep 1
    import -window root "$shot"
    echo "screenshot: $shot"
fi

kill -TERM "$APP_PID"
wait_for_app_exit SIGTERM
echo "PASS"
