#!/usr/bin/env bash
# Installs what is needed, builds Vorzel (Release) into ./build and launches the standalone app.
# Set VORZEL_BUILD_DIR to build elsewhere.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORZEL_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)"
exec "$build/Vorzel_artefacts/Release/Standalone/Vorzel" "$@"
