#!/usr/bin/env bash
# A short fuzzing pass of one target over its seed corpus: every seed is replayed, then new inputs are tried
# for SECONDS. New inputs go to a scratch folder, never into the repository's corpus.
# Usage: fuzz-smoke.sh FUZZER CORPUS SECONDS
set -euo pipefail
fuzzer="$1"
corpus="$2"
seconds="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 -artifact_prefix="$scratch/" \
    -print_final_stats=1 "$scratch" "$corpus"
