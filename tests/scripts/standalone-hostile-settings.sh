#!/usr/bin/env bash
# The standalone app starts and keeps running when its settings file holds a saved sound that cannot be decoded
# (the framework's decoder would believe its byte count: "-1.AAAA" asks for 2^64 - 1 bytes). The undecodable value
# is kept under "filterStateUnreadable", the app plays a new sound, and on quitting saves a state that decodes.
# Usage: standalone-hostile-settings.sh <path to the Vorzel executable>
set -euo pipefail
app="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xvfb-session.sh"
. "$here/app-session.sh"

require_tools xdotool xdpyinfo python3
begin_app_session
start_xvfb

for hostile in "-1.AAAA" "-2147483648.AAAA"; do
    echo "-- settings file holding filterState=\"$hostile\""
    rm -rf "$APP_HOME/.config"
    mkdir -p "$APP_HOME/.config"
    cat >"$APP_HOME/.config/Vorzel.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="filterState" val="$hostile"/>
  <VALUE name="keyboardVisible" val="0"/>
</PROPERTIES>
XML
    start_app "$app" "$APP_HOME"
    sleep 2
    kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: the app died after opening its window"; cat "$APP_HOME/app.log"; exit 1; }
    echo "ok   the app started and is still running 2 s after its window opened"
    quit_app

    python3 - "$APP_HOME" "$here" "$hostile" <<'PY'
import os, sys
import xml.etree.ElementTree as ET
home, here, hostile = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, here)
import juce_state

path = os.path.join(home, ".config", "Vorzel.settings")
values = {v.get("name"): v.get("val") for v in ET.parse(path).getroot().iter("VALUE")}
try:
    state = juce_state.read_state(path)
except Exception as e:  # noqa: BLE001 - any failure to decode is the finding
    state = None
    print("  the saved state does not decode: %s" % e)
log = open(os.path.join(home, "app.log")).read()
checks = [
    ("the undecodable value is kept under filterStateUnreadable", values.get("filterStateUnreadable") == hostile),
    ("a state that decodes was saved on quit", state is not None and state.tag == "VorzelState"),
    ("the other settings are kept", values.get("keyboardVisible") == "0"),
    ("the app said why on its error output", "cannot be decoded" in log),
]
for name, ok in checks:
    print(("ok   " if ok else "FAIL ") + name)
sys.exit(0 if all(ok for _, ok in checks) else 1)
PY
done
echo "PASS"
