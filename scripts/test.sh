#!/usr/bin/env bash
# Installs what is needed, builds Vorzel (Release) into ./build and runs the whole test suite through ctest.
# Also builds the test binary with ThreadSanitizer (./build-tsan) for the concurrency test, and with
# AddressSanitizer + UndefinedBehaviorSanitizer (./build-asan, clang) together with the fuzz targets.
# Set VORZEL_BUILD_DIR to build elsewhere; extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORZEL_BUILD_DIR:-$root/build}"
tsan_build="${build}-tsan"
asan_build="${build}-asan"

"$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root"

cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORZEL_TSAN=ON
cmake --build "$tsan_build" --parallel "$(nproc)" --target vorzel_tests

# The suite with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets (clang).
VORZEL_SANITIZER_BUILD_DIR="$asan_build" "$root/scripts/sanitizer-build.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORZEL_TSAN_TESTS="$tsan_build/tests/vorzel_tests" \
    -DVORZEL_SANITIZER_BUILD="$asan_build"
cmake --build "$build" --parallel "$(nproc)"

cd "$build"
ctest --output-on-failure --timeout 900 "$@"
