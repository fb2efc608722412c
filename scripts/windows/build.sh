#!/usr/bin/env bash
# Cross-compiles Vorzel for Windows x86-64 (standalone Vorzel.exe, Vorzel.vst3 and the Wine checks) into
# build-windows/, building the static image libraries first, and packs Vorzel-windows-x86_64.zip.
# Needs the packages of scripts/windows/install-deps.sh. Environment: VORZEL_WINDOWS_BUILD_DIR (build folder),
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
cmake --build "$build/vorzel" -j "$jobs" --target vorzel_windows

# The installer-less package: the app and the VST3 bundle side by side.
art="$build/vorzel/Vorzel_artefacts/Release"
package="$build/package"
rm -rf "$package" && mkdir -p "$package"
cp "$art/Standalone/Vorzel.exe" "$package/"
cp -r "$art/VST3/Vorzel.vst3" "$package/"
(cd "$package" && cmake -E tar cf "$build/Vorzel-windows-x86_64.zip" --format=zip Vorzel.exe Vorzel.vst3)
echo "windows build: $build/Vorzel-windows-x86_64.zip"
