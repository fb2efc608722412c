#!/usr/bin/env bash
# Cross-compiles Vorzel for Windows x86-64 into build-windows/, building the static image libraries first: the
# standalone Vorzel.exe, Vorzel.vst3, the installer Vorzel-<version>-windows-x86_64-setup.exe and the zip
# Vorzel-<version>-windows-x86_64.zip (both in build-windows/vorzel/), and the Wine checks.
# Needs the packages of `scripts/install-deps.sh --windows`. Environment: VORZEL_WINDOWS_BUILD_DIR (build folder),
# VORZEL_JOBS (parallel jobs, default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VORZEL_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${VORZEL_JOBS:-$(nproc)}"
juce_dir=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5

"$root/scripts/windows/build-deps.sh" "$build"

export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$build/vorzel" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32-posix.cmake" \
    -DVORZEL_WINDOWS_DEPS_PREFIX="$build/deps/prefix" \
    -DJUCE_DIR="$juce_dir"
cmake --build "$build/vorzel" -j "$jobs" --target vorzel_windows vorzel_windows_checks

for package in "$build"/vorzel/Vorzel-*-windows-x86_64-setup.exe "$build"/vorzel/Vorzel-*-windows-x86_64.zip; do
    echo "windows build: $package ($(du -h "$package" | cut -f1))"
done
