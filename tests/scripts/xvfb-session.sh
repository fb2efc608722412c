#!/usr/bin/env bash
# Sourced by tests that need a virtual display: start_xvfb sets DISPLAY, stop_xvfb ends it.
# The display number is picked from free ones so parallel tests never share a display.
# XVFB_SCREEN sets the screen's size and depth (default 1400x900x24).

start_xvfb() {
    command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is not installed" >&2; exit 1; }
    local n
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
            Xvfb ":${n}" -screen 0 "${XVFB_SCREEN:-1400x900x24}" -nolisten tcp >/dev/null 2>&1 &
            XVFB_PID=$!
            export DISPLAY=":${n}"
            local i
            for i in $(seq 1 50); do
                if xdpyinfo >/dev/null 2>&1; then
                    return 0
                fi
                if ! kill -0 "$XVFB_PID" 2>/dev/null; then
                    break
                fi
                sleep 0.1
            done
        fi
    done
    echo "FAIL: could not start Xvfb" >&2
    exit 1
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
}
