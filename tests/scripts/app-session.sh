#!/usr/bin/env bash
# Sourced by scripts that run the standalone app on a virtual display (after xvfb-session.sh).
# require_tools checks host tools; begin_app_session prepares a HOME and the clean-up; start_app launches the app with a given HOME and waits for its window,
# setting APP_PID and APP_WINDOW (wait_for_app_window does the waiting for an app started otherwise); quit_app closes it
# as a user does; stop_app ends it.

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
    done
}

# write_jack_settings <home folder>: a settings file that only sets the audio device up (JACK's "system" outputs,
# 48 kHz, 512 frames), with no saved sound, as on a first start.
write_jack_settings() {
    mkdir -p "$1/.config"
    cat >"$1/.config/Vorzel.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
SETTINGS
}

# start_app <executable> <home folder>; the app's output goes to <home>/app.log.
start_app() {
    local app="$1" home="$2" i
    [ -x "$app" ] || { echo "FAIL: $app is not built" >&2; exit 1; }
    HOME="$home" "$app" >"$home/app.log" 2>&1 &
    APP_PID=$!
    wait_for_app_window "$home/app.log" 20
}

# wait_for_app_window <log> <seconds>: waits for the visible window "Vorzel" of the app APP_PID and sets APP_WINDOW;
# fails, showing <log>, when the app ends first or no window appears within <seconds>.
wait_for_app_window() {
    local log="$1" i
    APP_WINDOW=""
    for i in $(seq 1 $(($2 * 5))); do
        APP_WINDOW="$(xdotool search --onlyvisible --name '^Vorzel$' 2>/dev/null | head -n 1 || true)"
        [ -n "$APP_WINDOW" ] && return 0
        kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: the app exited early"; cat "$log"; exit 1; }
        sleep 0.2
    done
    echo "FAIL: no window named Vorzel appeared"
    cat "$log"
    exit 1
}

# wait_for_app_exit <what made it quit>: waits up to 5 s for the app to end, failing if it does not; leaves its
# exit status in APP_EXIT_STATUS.
wait_for_app_exit() {
    local i
    for i in $(seq 1 50); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$APP_PID" 2>/dev/null; then
        echo "FAIL: the app did not quit on $1"
        exit 1
    fi
    APP_EXIT_STATUS=0
    wait "$APP_PID" 2>/dev/null || APP_EXIT_STATUS=$?
    APP_PID=""
}

# quit_app: quits the app as a user does, with the close button at the right end of the window's title bar (the
# framework draws the title bar itself; there is no window manager on the virtual display). That path saves the
# settings file. Fails unless the app ends with exit status 0.
quit_app() {
    eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
    xdotool mousemove --window "$APP_WINDOW" $((WIDTH - 16)) 13 click 1
    wait_for_app_exit "its close button"
    if [ "$APP_EXIT_STATUS" -ne 0 ]; then
        echo "FAIL: the app exited with status $APP_EXIT_STATUS"
        cat "${APP_HOME:-/dev/null}/app.log" 2>/dev/null || true
        exit 1
    fi
    echo "the app quit from its close button with status 0"
}

stop_app() {
    if [ -n "${APP_PID:-}" ]; then
        kill "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
        APP_PID=""
    fi
}

# begin_app_session: makes a fresh HOME folder (APP_HOME) and ends the app, the display and the folder on exit.
begin_app_session() {
    APP_HOME="$(mktemp -d)"
    trap end_app_session EXIT
}

end_app_session() {
    stop_app
    stop_xvfb
    rm -rf "${APP_HOME:-}"
}
