#!/usr/bin/env bash
# Installs what is needed, builds Vorzel and runs the whole test suite through ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORZEL_BUILD_DIR:-$root/build}"
tsan_build="${build}-tsan"

"$root/scripts/install-deps.sh"

# A ThreadSanitizer build of the test binary for the concurrency test.
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORZEL_TSAN=ON
cmake --build "$tsan_build" --parallel "$(nproc)" --target vorzel_tests

"$root/scripts/build.sh" -DVORZEL_TSAN_TESTS="$tsan_build/tests/vorzel_tests"
cd "$build"
ctest --output-on-failure --timeout 900 "$@"
