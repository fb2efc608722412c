#!/usr/bin/env bash
# Compares two builds of vorzel-bench in one run: the scenarios' runs alternate between the two binaries (old, new,
# old, new, ...), so that a machine growing busier or quieter touches both alike, and each binary's median ns per
# voice-sample over the rounds is printed with the new build's speed-up.
#
# Usage: compare-bench.sh [--rounds N] [--seconds S] [--scenarios "16-heavy 16-default ..."] OLD-BENCH NEW-BENCH
#   --rounds N      runs of each scenario per binary (default 7)
#   --seconds S     seconds of audio per run (default 5)
#   --scenarios L   the scenarios, as vorzel-bench --only names them (default: 1-default 1-heavy 16-default 16-heavy)
# Extra vorzel-bench options for both binaries can follow "--", e.g. -- --set filterQ=6.
set -euo pipefail

rounds=7
seconds=5
scenarios="1-default 1-heavy 16-default 16-heavy"
extra=()
positional=()
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --scenarios) scenarios="$2"; shift 2 ;;
        --) shift; extra=("$@"); break ;;
        -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) positional+=("$1"); shift ;;
    esac
done
[ "${#positional[@]}" -eq 2 ] || { echo "usage: compare-bench.sh [options] OLD-BENCH NEW-BENCH" >&2; exit 2; }
old="${positional[0]}"
new="${positional[1]}"
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "--rounds takes a whole number of at least 1" >&2; exit 2; }
for bench in "$old" "$new"; do
    [ -x "$bench" ] || { echo "not an executable: $bench" >&2; exit 2; }
done

results="$(mktemp)"
trap 'rm -f "$results"' EXIT

# ns_per_voice_sample <bench> <scenario>: one run's figure (the last column of the scenario's line)
ns_per_voice_sample() {
    "$1" --only "$2" --repeats 1 --seconds "$seconds" "${extra[@]}" | awk -v s="$2" '
        { split(s, p, "-") } $1 == p[1] && $2 == p[2] { print $NF; found = 1 } END { if (! found) exit 1 }'
}

echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores; $rounds rounds of $seconds s"
for round in $(seq 1 "$rounds"); do
    for scenario in $scenarios; do
        echo "$scenario old $(ns_per_voice_sample "$old" "$scenario")" >>"$results"
        echo "$scenario new $(ns_per_voice_sample "$new" "$scenario")" >>"$results"
    done
    echo "round $round of $rounds done" >&2
done
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"

printf '%-12s %14s %14s %9s   %s\n' scenario "old ns" "new ns" speed-up "new / old, round by round"
for scenario in $scenarios; do
    median() { grep "^$scenario $1 " "$results" | awk '{ print $3 }' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
    o="$(median old)"
    n="$(median new)"
    each="$(paste <(grep "^$scenario old " "$results" | awk '{ print $3 }') <(grep "^$scenario new " "$results" | awk '{ print $3 }') \
        | awk '{ printf "%.2f ", $1 / $2 }')"
    awk -v s="$scenario" -v o="$o" -v n="$n" -v e="$each" 'BEGIN { printf "%-12s %14.2f %14.2f %8.2fx   %s\n", s, o, n, o / n, e }'
done
