#!/usr/bin/env bash
# Checks that the build produced the VST3 and LV2 bundles and that every LV2 .ttl names our URI.
# Usage: plugin-bundles.sh <artefacts dir> <lv2 uri>
set -euo pipefail
art="$1"
uri="$2"

vst3="$art/VST3/Vorzel.vst3/Contents/x86_64-linux/Vorzel.so"
lv2="$art/LV2/Vorzel.lv2"
[ -f "$vst3" ] || { echo "FAIL: missing $vst3"; exit 1; }
[ -f "$lv2/libVorzel.so" ] || { echo "FAIL: missing $lv2/libVorzel.so"; exit 1; }
[ -x "$art/Standalone/Vorzel" ] || { echo "FAIL: missing standalone executable"; exit 1; }

for ttl in manifest.ttl dsp.ttl; do
    [ -f "$lv2/$ttl" ] || { echo "FAIL: missing $lv2/$ttl"; exit 1; }
    grep -q "<$uri>" "$lv2/$ttl" || { echo "FAIL: $ttl does not name <$uri>"; exit 1; }
done
if grep -q "<Vorzel>" "$lv2/manifest.ttl"; then
    echo "FAIL: manifest.ttl still uses the default URI"
    exit 1
fi
echo "PASS"
