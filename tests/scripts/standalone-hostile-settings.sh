#!/usr/bin/env bash
# The standalone app starts, keeps running and loses nothing whatever its settings file holds:
# - a saved sound that cannot be decoded (the framework's decoder would believe its byte count: "-1.AAAA" asks for
#   2^64 - 1 bytes), or that decodes but is refused (a pitch bend range of 25): the value is kept under
#   "filterStateUnreadable", the app plays its first sound, and on quitting saves a state that decodes;
# - a settings file nested 200,000 elements deep (the framework's reader overflowed the stack): kept byte for byte
#   as Vorzel.settings.unreadable, and new settings are saved;
# - a FIFO in place of the settings file (the framework's reader waited for a writer for ever): left alone.
# Usage: standalone-hostile-settings.sh <path to the Vorzel executable>
set -euo pipefail
app="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xvfb-session.sh"
. "$here/app-session.sh"

require_tools xdotool xdpyinfo python3
begin_app_session
start_xvfb

# check_after_quit <case>: what must hold once the app has quit (see the cases below).
check_after_quit() {
    python3 - "$APP_HOME" "$here" "$1" <<'PY'
import os, stat, sys
import xml.etree.ElementTree as ET
home, here, case = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, here)
import juce_state

config = os.path.join(home, ".config")
path = os.path.join(config, "Vorzel.settings")
log = open(os.path.join(home, "app.log")).read()
original = open(os.path.join(home, "original"), "rb").read() if os.path.exists(os.path.join(home, "original")) else None


def saved_state():
    try:
        return juce_state.read_state(path)
    except Exception as e:  # noqa: BLE001 - any failure to decode is the finding
        print("  the saved state does not decode: %s" % e)
        return None


checks = []
if case.startswith("sound:"):
    hostile = open(os.path.join(home, "hostile-value")).read()
    values = {v.get("name"): v.get("val") for v in ET.parse(path).getroot().iter("VALUE")}
    state = saved_state()
    reason = "cannot be decoded" if case == "sound:undecodable" else "is not a sound this version can restore"
    checks = [
        ("the refused value is kept under filterStateUnreadable", values.get("filterStateUnreadable") == hostile),
        ("a state that decodes was saved on quit", state is not None and state.tag == "VorzelState"),
        ("it is the first sound, not an empty one", state is not None and juce_state.param(state, "gain") is not None
         and any(state.get(k) for k in ("pathA", "pathB"))),
        ("the other settings are kept", values.get("keyboardVisible") == "0"),
        ("the app said why on its error output, once", log.count(reason) == 1),
    ]
elif case == "deep":
    aside = os.path.join(config, "Vorzel.settings.unreadable")
    state = saved_state()
    checks = [
        ("the deep file is kept aside byte for byte", os.path.exists(aside) and open(aside, "rb").read() == original),
        ("new settings with a saved sound were written in its place", state is not None and state.tag == "VorzelState"),
        ("the app said why on its error output, once", log.count("cannot be read") == 1),
    ]
elif case == "fifo":
    checks = [
        ("the FIFO is left as it was", stat.S_ISFIFO(os.stat(path).st_mode)),
        ("the app said why on its error output, once", log.count("not a regular file") == 1),
    ]
for name, ok in checks:
    print(("ok   " if ok else "FAIL ") + name)
sys.exit(0 if checks and all(ok for _, ok in checks) else 1)
PY
}

# run_case <case>: the settings file is already in place; the app starts, runs 2 s, quits, and the case is checked.
run_case() {
    start_app "$app" "$APP_HOME"
    sleep 2
    kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: the app died after opening its window"; cat "$APP_HOME/app.log"; exit 1; }
    echo "ok   the app started and is still running 2 s after its window opened"
    quit_app
    check_after_quit "$1"
}

fresh_config() {
    rm -rf "$APP_HOME/.config" "$APP_HOME/original" "$APP_HOME/hostile-value"
    mkdir -p "$APP_HOME/.config"
}

refused_sound=$(python3 - "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import juce_state
print(juce_state.encode_blob('<VorzelState activeSlot="0" pathA="" cycleSizeA="2048" pathB="" cycleSizeB="2048">'
                             '<Parameters><PARAM id="gain" value="0.3"/></Parameters>'
                             '<Play sustainPedal="0" pitchBendRange="25"/></VorzelState>'))
PY
)
for hostile in "-1.AAAA" "-2147483648.AAAA" "$refused_sound"; do
    echo "-- settings file holding filterState=\"${hostile:0:40}\""
    fresh_config
    printf '%s' "$hostile" >"$APP_HOME/hostile-value"
    cat >"$APP_HOME/.config/Vorzel.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="filterState" val="$hostile"/>
  <VALUE name="keyboardVisible" val="0"/>
</PROPERTIES>
XML
    if [ "$hostile" = "$refused_sound" ]; then run_case sound:refused; else run_case sound:undecodable; fi
done

echo "-- settings file nested 200,000 elements deep"
fresh_config
python3 -c '
import sys
depth = 200000
sys.stdout.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"audioSetup\">"
                 + "<a>" * depth + "</a>" * depth + "</VALUE></PROPERTIES>\n")' >"$APP_HOME/.config/Vorzel.settings"
cp "$APP_HOME/.config/Vorzel.settings" "$APP_HOME/original"
run_case deep

echo "-- a FIFO in place of the settings file"
fresh_config
mkfifo "$APP_HOME/.config/Vorzel.settings"
run_case fifo
echo "PASS"
