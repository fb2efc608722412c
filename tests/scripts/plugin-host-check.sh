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

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$fixture" --wavetable "$work/wavetable.wav" --state "$work/state.bin"
# No display: a host check never opens the plug-in's editor.
DISPLAY= "$checker" --state "$work/state.bin" "$@"
