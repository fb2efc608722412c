#!/usr/bin/env bash
# Runs vorzel-host-check against one plug-in format, handing it a host state that names a test wavetable
# (written by vorzel-host-fixture) so that its processing checks hear sound.
# Usage: plugin-host-check.sh <vorzel-host-fixture> <vorzel-host-check> <host-check arguments...>
set -euo pipefail
fixture="$1"
checker="$2"
shift 2
for tool in "$fixture" "$checker"; do
    [ -x "$tool" ] || { echo "FAIL: $tool is not built" >&2; exit 1; }
done

# The framework's LV2 hosting always searches ~/.lv2, /usr/local/lib/lv2 and /usr/lib/lv2 before the folder it is
# given, and keeps the first bundle of a URI it finds: a copy installed there would be checked instead of ours.
for ((i = 1; i <= $#; i++)); do
    if [ "${!i}" = "--uri" ]; then
        next=$((i + 1))
        uri="${!next}"
        for folder in "$HOME/.lv2" /usr/local/lib/lv2 /usr/lib/lv2; do
            if [ -d "$folder" ] && LV2_PATH="$folder" lv2ls 2>/dev/null | grep -qxF "$uri"; then
                echo "FAIL: <$uri> is installed in $folder, where the host would find it first; remove it to check this build" >&2
                exit 1
            fi
        done
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$fixture" --wavetable "$work/wavetable.wav" --state "$work/state.bin"
# No display: a host check never opens the plug-in's editor.
DISPLAY= "$checker" --state "$work/state.bin" "$@"
