#!/usr/bin/env bash
# The app as a new user meets it: a fresh home folder, a virtual display and a JACK server (dummy backend). It must
# open with a factory sound, so that the first key pressed sounds. Keys are pressed on the computer keyboard
# (xdotool) and one key of the on-screen keyboard is clicked with the mouse, while jack_capture records the app's
# two outputs; the recording must hold each note at its pitch. A note key typed into a cycle-size field must not
# play. A key clicked after the window has been left alone for seconds (its tick rests then) must still be drawn
# down on the on-screen keyboard. Hiding the keyboard from the title bar shrinks the window, and the choice is kept
# in the settings file for the next start.
# Usage: standalone-keyboard.sh <path to the Vorzel executable> [folder to keep the recording and logs in]
set -euo pipefail
app="$1"
keep="${2:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xvfb-session.sh"
. "$here/app-session.sh"
. "$here/jack-session.sh"
python=/usr/bin/python3

require_tools xdotool xdpyinfo jack_capture jack_lsp import convert
"$python" -c "import numpy" 2>/dev/null || { echo "FAIL: python3-numpy is not installed" >&2; exit 1; }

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
# Only the audio device is set up: no saved sound, as on a first start.
mkdir -p "$APP_HOME/.config"
write_jack_settings "$APP_HOME"

start_app "$app" "$APP_HOME"
wait_for_ports --pid "$APP_PID" "Vorzel:out_1" "Vorzel:out_2"
eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
full_height=$HEIGHT
echo "window $APP_WINDOW: $WIDTH x $HEIGHT"

# Where things are in the window at 100 % zoom: a 1-pixel border, the 26-pixel title bar, the 1190 x 680 editor, then
# the keyboard panel (app/KeyboardPanel: keys from x = 150 to 1182 and y = 8 to 92 of the panel, 36 white keys from C2).
content_x=1
content_y=27
white_key_width=$((1032 * 1000 / 36)) # in thousandths of a pixel
# white_key_centre <index of the white key counted from C2>: x, y of its lower part in the window
white_key_centre() { echo "$((content_x + 150 + ($1 * 1000 + 500) * white_key_width / 1000000)) $((content_y + 680 + 79))"; }
cycle_field_a="$((content_x + 148 + 28)) $((content_y + 550 + 14))" # the cycle-size field of oscillator A
keyboard_button="$((192 + 36)) 13"                                  # "Keyboard" in the title bar

seconds=22
jack_capture -d "$seconds" -dc -ns -b FLOAT -c 2 -p Vorzel:out_1 -p Vorzel:out_2 "$APP_HOME/recording.wav" \
    >"$APP_HOME/capture.log" 2>&1 &
CAPTURE_PID=$!
wait_for_connection Vorzel:out_1 jack_capture
wait_for_connection Vorzel:out_2 jack_capture
sleep 0.5

# Keys go to the window that has the input focus (there is no window manager on the virtual display).
xdotool windowfocus "$APP_WINDOW"
sleep 0.5

start="$(date +%s.%N)"
now() { "$python" -c "import sys; print('%.3f' % (float(sys.argv[1]) - float(sys.argv[2])))" "$(date +%s.%N)" "$start"; }
schedule="$APP_HOME/schedule.txt"
: >"$schedule"

# play <what> <note> <seconds held> <press command...> -- <release command...>
play() {
    local what="$1" note="$2" held="$3" on off
    shift 3
    local press=() release=()
    while [ "$1" != "--" ]; do press+=("$1"); shift; done
    shift
    release=("$@")
    "${press[@]}"
    on="$(now)"
    sleep "$held"
    off="$(now)"
    "${release[@]}"
    echo "$what $note $on $off" >>"$schedule"
    echo "$what: note $note from $on s to $off s"
    sleep 0.7
}

# The home row from A: C4, E4 (D), G4 (G) and C5 (K); at velocity 100, the keyboard's default.
play key 60 1.0 xdotool keydown a -- xdotool keyup a
play key 64 1.0 xdotool keydown d -- xdotool keyup d
play key 67 1.0 xdotool keydown g -- xdotool keyup g
play key 72 1.0 xdotool keydown k -- xdotool keyup k
# One click on the on-screen keyboard: A4, the 19th white key above C2.
read -r kx ky <<<"$(white_key_centre 19)"
play click 69 1.0 xdotool mousemove --window "$APP_WINDOW" "$kx" "$ky" mousedown 1 -- xdotool mouseup 1
# A note key typed into a cycle-size field goes into the field (which takes only digits), not to the synth.
read -r fx fy <<<"$cycle_field_a"
xdotool mousemove --window "$APP_WINDOW" "$fx" "$fy" click 1
sleep 0.5
play typed none 1.0 xdotool keydown a -- xdotool keyup a

wait "$CAPTURE_PID" || { CAPTURE_PID=""; echo "FAIL: jack_capture failed"; cat "$APP_HOME/capture.log"; exit 1; }
CAPTURE_PID=""
kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: the app exited while it was played"; cat "$APP_HOME/app.log"; exit 1; }

"$python" "$here/check-keyboard-recording.py" "$APP_HOME/recording.wav" "$schedule"

# The window left alone long enough for everything to rest (the framework's window stops its tick 3 s after its
# last paint), then the mouse held down on E4 of the on-screen keyboard: the key is drawn down, so a repaint after
# rest still reaches the screen.
sleep 4.5
read -r ex ey <<<"$(white_key_centre 16)"
pixel_at() { convert "$1" -format "%[pixel:p{$ex,$ey}]" info:; }
import -window "$APP_WINDOW" "$APP_HOME/at-rest.png"
xdotool mousemove --window "$APP_WINDOW" "$ex" "$ey" mousedown 1
sleep 0.5
import -window "$APP_WINDOW" "$APP_HOME/key-held.png"
xdotool mouseup 1
[ "$(pixel_at "$APP_HOME/at-rest.png")" != "$(pixel_at "$APP_HOME/key-held.png")" ] \
    || { echo "FAIL: a key clicked after the window rested was not drawn down ($(pixel_at "$APP_HOME/key-held.png"))"; exit 1; }
echo "ok   a key clicked after the window rested is drawn down ($(pixel_at "$APP_HOME/at-rest.png") -> $(pixel_at "$APP_HOME/key-held.png"))"

# Hiding the keyboard shrinks the window by the keyboard's height, and the next start keeps it hidden.
read -r bx by <<<"$keyboard_button"
xdotool mousemove --window "$APP_WINDOW" "$bx" "$by" click 1
sleep 1
eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
[ "$HEIGHT" -eq $((full_height - 96)) ] || { echo "FAIL: hiding the keyboard left the window $HEIGHT high (was $full_height)"; exit 1; }
echo "ok   the Keyboard button hides the keyboard (window $full_height -> $HEIGHT high)"
quit_app
grep -q '<VALUE name="keyboardVisible" val="0"/>' "$APP_HOME/.config/Vorzel.settings" \
    || { echo "FAIL: the settings file does not keep the hidden keyboard"; cat "$APP_HOME/.config/Vorzel.settings"; exit 1; }
grep -q 'name="filterState"' "$APP_HOME/.config/Vorzel.settings" || { echo "FAIL: the sound was not saved"; exit 1; }
echo "ok   the settings file keeps keyboardVisible = 0 and the sound"

start_app "$app" "$APP_HOME"
eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
[ "$HEIGHT" -eq $((full_height - 96)) ] || { echo "FAIL: after a restart the window is $HEIGHT high, not $((full_height - 96))"; exit 1; }
echo "ok   after a restart the keyboard is still hidden"
quit_app
echo "PASS"
