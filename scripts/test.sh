#!/usr/bin/env bash
# Installs what is needed, builds Vorzel (Release) into ./build and runs the whole test suite through ctest: unit,
# host, system, package, and every fuzz target over its seed corpus.
#
# Usage: scripts/test.sh [--ci] [ctest arguments]
#   --ci   afterwards also what CI runs besides: the ThreadSanitizer build (./build-tsan) with the concurrency test,
#          the clang build with AddressSanitizer and UndefinedBehaviorSanitizer (./build-asan) with the whole suite and
#          a short run of every fuzz target (together the tests labelled "sanitizer"), then the Windows cross build
#          checked under Wine (scripts/windows/test.sh).
# Set VORZEL_BUILD_DIR to build elsewhere. Each phase says how long it took.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORZEL_BUILD_DIR:-$root/build}"
tsan_build="${build}-tsan"
asan_build="${build}-asan"
ci=false
if [ "${1:-}" = "--ci" ]; then
    ci=true
    shift
fi

phase_start=$SECONDS
phase() {
    echo "test.sh: $1 took $((SECONDS - phase_start)) s"
    phase_start=$SECONDS
}

"$root/scripts/install-deps.sh"
phase "installing packages"
export CCACHE_BASEDIR="$root"
# The framework's headers are precompiled: ccache caches the sources that use them only with these.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORZEL_TSAN_TESTS= -DVORZEL_SANITIZER_BUILD=
phase "configuring"
cmake --build "$build" --parallel "$(nproc)"
phase "building (Release)"
ctest --test-dir "$build" --output-on-failure --timeout 900 --parallel "$(nproc)" --label-exclude sanitizer "$@"
phase "the suite (ctest)"

if ! $ci; then
    exit 0
fi

"$root/scripts/install-deps.sh" --sanitizers
phase "installing the sanitizer builds' packages"

cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORZEL_TSAN=ON
cmake --build "$tsan_build" --parallel "$(nproc)" --target vorzel_concurrency_tests
phase "building with ThreadSanitizer"
VORZEL_SANITIZER_BUILD_DIR="$asan_build" "$root/scripts/sanitizer-build.sh"
phase "building with AddressSanitizer and UndefinedBehaviorSanitizer (clang, fuzz targets)"
cmake -S "$root" -B "$build" -DVORZEL_TSAN_TESTS="$tsan_build/tests/vorzel_concurrency_tests" -DVORZEL_SANITIZER_BUILD="$asan_build" >/dev/null
ctest --test-dir "$build" --output-on-failure --timeout 1200 --parallel "$(nproc)" --label-regex sanitizer "$@"
phase "the sanitizer tests (ctest)"
"$root/scripts/windows/test.sh"
phase "the Windows build and its checks"
