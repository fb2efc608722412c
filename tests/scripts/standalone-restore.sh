#!/usr/bin/env bash
# The standalone app restores its last sound on restart: a settings file holding a state (a wavetable and
# moved parameters) is restored at start-up and written back unchanged when the app quits.
# Usage: standalone-restore.sh <path to the Vorzel executable>
set -euo pipefail
app="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xvfb-session.sh"
. "$here/app-session.sh"

require_tools xdotool xdpyinfo python3
begin_app_session

python3 - "$APP_HOME" "$here" <<'PY'
import math, os, struct, sys, wave
home, here = sys.argv[1], sys.argv[2]
sys.path.insert(0, here)
import juce_state

table = os.path.join(home, "restore table.wav")
with wave.open(table, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"".join(struct.pack("<h", int(20000 * math.sin(2 * math.pi * i / 512))) for i in range(512 * 4)))

state = ('<VorzelState activeSlot="1" pathA="%s" cycleSizeA="512" pathB="" cycleSizeB="2048">'
         '<Parameters><PARAM id="gain" value="0.33"/><PARAM id="filterQ" value="5.0"/>'
         '<PARAM id="evoPoint_04" value="0.9"/></Parameters></VorzelState>' % table)
os.makedirs(os.path.join(home, ".config"), exist_ok=True)
juce_state.write_settings(os.path.join(home, ".config", "Vorzel.settings"), state)
PY

start_xvfb
start_app "$app" "$APP_HOME"
sleep 1
quit_app # saves the plug-in state into the settings file

python3 - "$APP_HOME" "$here" <<'PY'
import os, sys
home, here = sys.argv[1], sys.argv[2]
sys.path.insert(0, here)
import juce_state

state = juce_state.read_state(os.path.join(home, ".config", "Vorzel.settings"))
checks = [
    ("state saved on quit", state is not None),
    ("wavetable A restored", state is not None and state.get("pathA", "").endswith("restore table.wav")),
    ("cycle size kept", state is not None and state.get("cycleSizeA") == "512"),
    ("activeSlot kept", state is not None and state.get("activeSlot") == "1"),
    ("gain restored", state is not None and abs(juce_state.param(state, "gain") - 0.33) < 1e-6),
    ("filterQ restored", state is not None and abs(juce_state.param(state, "filterQ") - 5.0) < 1e-6),
    ("curve point restored", state is not None and abs(juce_state.param(state, "evoPoint_04") - 0.9) < 1e-6),
    ("missing entries at defaults", state is not None and abs(juce_state.param(state, "glide") - 0.0) < 1e-6),
]
for name, ok in checks:
    print(("ok   " if ok else "FAIL ") + name)
sys.exit(0 if all(ok for _, ok in checks) else 1)
PY
echo "PASS"
