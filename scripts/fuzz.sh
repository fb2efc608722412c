#!/usr/bin/env bash
# Runs one fuzz target for a while over its seed corpus (tests/fuzz/corpus/TARGET), after building it.
# Usage: scripts/fuzz.sh TARGET SECONDS [more libFuzzer options, e.g. -jobs=2]
# Targets: fuzz_state_blob fuzz_preset_file fuzz_wavetable_file fuzz_process_block fuzz_render_input
#          fuzz_vst3_component_state fuzz_lv2_state_string fuzz_editor_settings fuzz_app_settings
#          fuzz_preset_folder_scan fuzz_save_targets
# New inputs collect in build-asan/fuzz-work/TARGET/corpus, findings in build-asan/fuzz-work/TARGET/findings;
# copy a finding into the seed corpus once its fault is fixed, so every later run replays it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORZEL_SANITIZER_BUILD_DIR:-$root/build-asan}"
target="${1:?usage: fuzz.sh TARGET SECONDS [libFuzzer options]}"
seconds="${2:?usage: fuzz.sh TARGET SECONDS [libFuzzer options]}"
shift 2

if [ ! -d "$root/tests/fuzz/corpus/$target" ]; then
    echo "fuzz.sh: unknown target '$target' (see tests/fuzz/corpus/)" >&2
    exit 1
fi

"$root/scripts/install-deps.sh" --sanitizers
VORZEL_SANITIZER_BUILD_DIR="$build" "$root/scripts/sanitizer-build.sh"

work="$build/fuzz-work/$target"
mkdir -p "$work/corpus" "$work/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
exec "$build/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 \
    -artifact_prefix="$work/findings/" -print_final_stats=1 "$@" "$work/corpus" "$root/tests/fuzz/corpus/$target"
