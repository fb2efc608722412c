#!/usr/bin/env bash
# Installs what is needed, builds Vorzel (Release) into ./build and makes the Debian package
# build/vorzel_<version>_<arch>.deb with CPack (cmake/DebianPackage.cmake). Set VORZEL_BUILD_DIR to build elsewhere.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORZEL_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" --target vorzel_packaged
cpack --config "$build/CPackConfig.cmake" -B "$build"
ls -l "$build"/vorzel_*.deb
