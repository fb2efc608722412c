#!/usr/bin/env bash
# The Windows part of CI: installs the cross toolchain and Wine, builds Vorzel for Windows x86-64 (with the static
# image libraries from Debian's sources) and runs the Windows checks under Wine through ctest.
# Environment: VORZEL_WINDOWS_BUILD_DIR (build folder, default build-windows/), VORZEL_JOBS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VORZEL_WINDOWS_BUILD_DIR:-$root/build-windows}"

start=$SECONDS
"$root/scripts/install-deps.sh" --windows
echo "windows: packages ready after $((SECONDS - start)) s"
VORZEL_WINDOWS_BUILD_DIR="$build" "$root/scripts/windows/build.sh"
echo "windows: built after $((SECONDS - start)) s"
ctest --test-dir "$build/vorzel/tests/windows" --output-on-failure "$@"
echo "windows: checked after $((SECONDS - start)) s"
