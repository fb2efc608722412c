#!/usr/bin/env bash
# Takes a screenshot of the standalone app on a virtual display as a new user first sees it: the factory sound it
# opens with (the build's or the installed factory library, found beside the app) and the on-screen keyboard, with a
# chord held on the computer keyboard (A, D and G: C4, E4 and G4).
# Usage: editor-screenshot.sh <path to the Vorzel executable> <output.png> [zoom percent: 75, 100, 125, 150 or 200]
# Needs Xvfb, xdotool, xdpyinfo and ImageMagick's import.
set -euo pipefail
app="$1"
shot="$2"
zoom="${3:-100}"
case "$zoom" in 75 | 100 | 125 | 150 | 200) ;; *) echo "zoom must be 75, 100, 125, 150 or 200" >&2; exit 2 ;; esac
# Room for the window at 200 % (2380 x 1360, the keyboard and the title bar).
export XVFB_SCREEN=2600x1600x24
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../../tests/scripts/xvfb-session.sh"
. "$here/../../tests/scripts/app-session.sh"

require_tools xdotool xdpyinfo import

begin_app_session
mkdir -p "$APP_HOME/.config"

# The editor's zoom is kept in a settings file of its own.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="zoomPercent" val="%s"/>\n</PROPERTIES>\n' \
    "$zoom" >"$APP_HOME/.config/VorzelEditor.settings"

start_xvfb
start_app "$app" "$APP_HOME"
sleep 2
xdotool windowfocus "$APP_WINDOW" mousemove 0 0 # the pointer off the knobs, so no value read-out shows
sleep 0.3
xdotool keydown a keydown d keydown g
sleep 1
import -window "$APP_WINDOW" "$shot"
xdotool keyup a keyup d keyup g
echo "screenshot: $shot"
