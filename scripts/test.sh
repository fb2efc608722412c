#!/usr/bin/env bash
# Installs what is needed, builds Vorzel (Release) into ./build and runs the whole test suite through ctest.
# Also builds the test binary with ThreadSanitizer (./build-tsan) for the concurrency test.
# Set VORZEL_BUILD_DIR to build elsewhere; extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORZEL_BUILD_DIR:-$root/build}"
tsan_build="${build}-tsan"

"$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root"

cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORZEL_TSAN=ON
cmake --build "$tsan_build" --parallel "$(nproc)" --target vorzel_tests

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORZEL_TSAN_TESTS="$tsan_build/tests/vorzel_tests"
cmake --build "$build" --parallel "$(nproc)"

cd "$build"
ctest --output-on-failure --timeout 900 "$@"
