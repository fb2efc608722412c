#!/usr/bin/env bash
# Runs a Windows console program under Wine in the given prefix, on a virtual display, and exits with its exit code.
# Arguments naming existing Linux files are handed over as Windows paths. The program also gets the user's
# Documents and profile folders as the prefix lays them out, found from its file tree, in VORZEL_EXPECT_DOCUMENTS
# and VORZEL_EXPECT_PROFILE (Windows paths).
# Usage: run-under-wine.sh <wine prefix> <program.exe> [arguments...]
set -euo pipefail
prefix="$1"
exe="$2"
shift 2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-session.sh"

[ -f "$exe" ] || { echo "FAIL: $exe is not built" >&2; exit 1; }
[ -f "$prefix/system.reg" ] || { echo "FAIL: no Wine prefix in $prefix" >&2; exit 1; }

users=()
for d in "$prefix/drive_c/users"/*; do
    [ -d "$d" ] && [ "$(basename "$d")" != "Public" ] && users+=("$d")
done
[ ${#users[@]} -eq 1 ] || { echo "FAIL: expected one user folder in the prefix, found ${#users[@]}" >&2; exit 1; }
[ -d "${users[0]}/Documents" ] || { echo "FAIL: the prefix has no Documents folder" >&2; exit 1; }

trap end_wine_session EXIT
wine_session "$prefix"
VORZEL_EXPECT_PROFILE="$(windows_path "${users[0]}")"
VORZEL_EXPECT_DOCUMENTS="$(windows_path "${users[0]}/Documents")"
export VORZEL_EXPECT_PROFILE VORZEL_EXPECT_DOCUMENTS WINEDEBUG
echo "profile $VORZEL_EXPECT_PROFILE, documents $VORZEL_EXPECT_DOCUMENTS"

args=()
for a in "$@"; do
    if [ -e "$a" ]; then args+=("$(windows_path "$a")"); else args+=("$a"); fi
done

set +e
wine "$exe" "${args[@]}" 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
set -e
echo "exit code $status"
exit "$status"
