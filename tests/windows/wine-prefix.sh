#!/usr/bin/env bash
# Makes a fresh Wine prefix for the Windows checks (setup), or removes it (with "--remove").
# Usage: wine-prefix.sh <prefix folder> [--remove]
set -euo pipefail
prefix="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-session.sh"

if [ "${2:-}" = "--remove" ]; then
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix" "$prefix.home"
    echo "PASS: removed $prefix"
    exit 0
fi

rm -rf "$prefix" "$prefix.home"
mkdir -p "$(dirname "$prefix")"
trap end_wine_session EXIT
wine_session "$prefix"
wineboot --init >"$(dirname "$prefix")/wineboot.log" 2>&1 || { cat "$(dirname "$prefix")/wineboot.log"; exit 1; }
wineserver -w
[ -f "$prefix/system.reg" ] || { echo "FAIL: wineboot made no prefix in $prefix"; exit 1; }
echo "PASS: fresh Wine prefix in $prefix"
