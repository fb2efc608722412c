#!/usr/bin/env bash
# The CPU measuring script runs through, in short windows: the app and the plug-in's editor in jalv at rest and with
# a chord held (which must sound), each figure a well-formed percentage with its ticks and seconds, and a median per
# kind. Nothing is asserted about the figures themselves: they belong to the machine of the moment.
# Usage: measure-app-cpu-smoke.sh <measure-app-cpu.sh> <Vorzel executable> <LV2 folder> <vorzel-host-fixture>
set -euo pipefail
script="$1"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

"$script" --seconds 2 --settle 1 --host --app "$2" --lv2 "$3" --fixture "$4" >"$out" 2>&1 \
    || { echo "FAIL: the measuring script failed"; cat "$out"; exit 1; }
cat "$out"

figure='[0-9]+\.[0-9]{2} % of one core \([0-9]+ ticks in [0-9]+\.[0-9]{2} s\)'
for kind in "app at rest" "app chord held" "plug-in in jalv at rest" "plug-in in jalv chord held"; do
    grep -Eq "^$kind: $figure\$" "$out" || { echo "FAIL: no well-formed figure for \"$kind\""; exit 1; }
    grep -Eq "^median $kind: [0-9]+\.[0-9]{2} %\$" "$out" || { echo "FAIL: no median for \"$kind\""; exit 1; }
done
[ "$(grep -c "the chord sounded" "$out")" -eq 2 ] || { echo "FAIL: the chord was not heard twice"; exit 1; }
grep -Eq "^load average before: [0-9.]+ [0-9.]+ [0-9.]+ on [0-9]+ cores\$" "$out" \
    || { echo "FAIL: the load average is not reported"; exit 1; }
echo "PASS"
