#!/usr/bin/env bash
# Builds the test binary and the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $VORZEL_SANITIZER_BUILD_DIR). Called by test.sh --ci and fuzz.sh; packages come from install-deps.sh --sanitizers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORZEL_SANITIZER_BUILD_DIR:-$root/build-asan}"
export CCACHE_BASEDIR="$root"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 -DVORZEL_FUZZ=ON
cmake --build "$build" --parallel "$(nproc)" --target vorzel_tests vorzel_fuzzers
