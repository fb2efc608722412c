#!/usr/bin/env bash
# Takes a screenshot of the standalone app on a virtual display with a wavetable loaded in each slot.
# The tables are generated here and handed to the app through its saved plug-in state.
# Usage: editor-screenshot.sh <path to the Vorzel executable> <output.png> [zoom percent: 75, 100, 125, 150 or 200]
# Needs Xvfb, xdotool, xdpyinfo, ImageMagick's import and python3.
set -euo pipefail
app="$1"
shot="$2"
zoom="${3:-100}"
case "$zoom" in 75 | 100 | 125 | 150 | 200) ;; *) echo "zoom must be 75, 100, 125, 150 or 200" >&2; exit 2 ;; esac
# Room for the window at 200 % (2380 x 1360 and its title bar).
export XVFB_SCREEN=2600x1600x24
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../../tests/scripts/xvfb-session.sh"
. "$here/../../tests/scripts/app-session.sh"

require_tools xdotool xdpyinfo import python3

begin_app_session

# Two 16-frame tables of 2048 samples, and the settings file naming them as the saved plug-in state.
python3 - "$APP_HOME" <<'PY'
import math, struct, sys, wave, os
home = sys.argv[1]
cycle, frames = 2048, 16

def write(name, sample):
    path = os.path.join(home, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
        data = bytearray()
        for f in range(frames):
            for i in range(cycle):
                v = max(-1.0, min(1.0, sample(f, 2 * math.pi * i / cycle)))
                data += struct.pack("<h", int(round(v * 32000)))
        w.writeframes(bytes(data))
    return path

# A: from a bright band-limited saw towards a sine; B: from a hollow square towards a narrow pulse.
a = write("Glass Saw.wav", lambda f, x: 0.55 * sum(math.sin(k * x) / k for k in range(1, 12 - f // 2)))
b = write("Hollow Square.wav", lambda f, x: 0.8 * sum(math.sin(k * x + f * 0.15 * k) / k for k in range(1, 14, 2)))

xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<VorzelState activeSlot="0" pathA="%s" cycleSizeA="2048" '
       'pathB="%s" cycleSizeB="2048"/>' % (a, b)).encode() + b"\0"
blob = struct.pack("<II", 0x21324356, len(xml) - 1) + xml

# The framework's own base-64 flavour: its alphabet, 6 bits at a time from the lowest bit up, prefixed by the size.
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = int.from_bytes(blob, "little")
chars = ((len(blob) * 8) + 5) // 6
encoded = "%d.%s" % (len(blob), "".join(table[(bits >> (6 * i)) & 63] for i in range(chars)))

os.makedirs(os.path.join(home, ".config"), exist_ok=True)
with open(os.path.join(home, ".config", "Vorzel.settings"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="filterState" val="%s"/>\n</PROPERTIES>\n' % encoded)
PY

# The editor's zoom is kept in a settings file of its own.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="zoomPercent" val="%s"/>\n</PROPERTIES>\n' \
    "$zoom" >"$APP_HOME/.config/VorzelEditor.settings"

start_xvfb
start_app "$app" "$APP_HOME"
sleep 2
import -window "$APP_WINDOW" "$shot"
echo "screenshot: $shot"
