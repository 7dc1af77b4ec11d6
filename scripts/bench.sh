#!/usr/bin/env bash
# Runs every benchmark of tools/benchmarks.list against the optimised build in build/bench (make
# bench builds it first) and writes one markdown table of their results to standard output and
# to build/bench/bench.md; what the benchmarks print besides goes to build/bench/bench.log.
#
# A benchmark reports each figure as one line of tab-separated fields:
#   RESULT name unit ours_min ours_median ours_max ref_min ref_median ref_max ratio goal
# ratio is ours_median / ref_median; goal is a comparison such as "<= 2.0", checked against the
# ratio, or against ours_median where the figure has no reference (ref fields and ratio "-"); a
# goal that starts with "max" ("max <= 8") holds for every round, and is checked against ours_max.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH_DIR=${BENCH_DIR:-$ROOT/build/bench}
case $BENCH_DIR in /*) ;; *) BENCH_DIR=$PWD/$BENCH_DIR ;; esac
LIST=${BENCH_LIST:-$ROOT/tools/benchmarks.list}
export BIN=$BENCH_DIR/bin

if [ ! -d "$BIN" ]; then
    echo "no benchmark build in $BENCH_DIR: run make bench" >&2
    exit 2
fi

LOG=$BENCH_DIR/bench.log
TABLE=$BENCH_DIR/bench.md
RESULTS=$(mktemp)
trap 'rm -f "$RESULTS"' EXIT
: >"$LOG"

status=0
while IFS= read -r command || [ -n "$command" ]; do
    case "$command" in '' | '#'*) continue ;; esac
    echo "== $command" >&2
    echo "== $command" >>"$LOG"
    output=$(cd "$ROOT" && bash -c "$command" </dev/null 2>>"$LOG")
    code=$?
    printf '%s\n' "$output" >>"$LOG"
    lines=$(printf '%s\n' "$output" | grep -P '^RESULT\t' || true)
    [ -n "$lines" ] && printf '%s\n' "$lines" >>"$RESULTS"
    if [ "$code" -ne 0 ] || [ -z "$lines" ]; then
        echo "failed with exit code $code: $command" | tee -a "$LOG" >&2
        printf 'FAILED\t%s\n' "${command//|/\\|}" >>"$RESULTS"
        status=1
    fi
done <"$LIST"

awk -F'\t' '
function met(goal, value,    op, limit) {
    if (goal == "-") return "-"
    if (value == "-" || value == "") return "?"
    split(goal, part, " ")
    if (part[1] == "max") { part[1] = part[2]; part[2] = part[3] }
    op = part[1]; limit = part[2] + 0; value = value + 0
    if (op == "<=") return value <= limit ? "yes" : "no"
    if (op == "<") return value < limit ? "yes" : "no"
    if (op == ">=") return value >= limit ? "yes" : "no"
    if (op == ">") return value > limit ? "yes" : "no"
    return "?"
}
BEGIN {
    print "| benchmark | unit | ours min / median / max | reference min / median / max | ratio | goal | met |"
    print "|---|---|---|---|---|---|---|"
}
$1 == "RESULT" && NF >= 11 {
    ref = ($7 == "-") ? "-" : $7 " / " $8 " / " $9
    checked = ($11 ~ /^max /) ? $6 : ($10 == "-") ? $5 : $10
    printf "| %s | %s | %s / %s / %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6, ref, $10, $11, met($11, checked)
    next
}
$1 == "RESULT" { printf "| malformed result line | | | | | | no |\n"; next }
$1 == "FAILED" { printf "| `%s` failed (see bench.log) | | | | | | no |\n", $2 }
' "$RESULTS" | tee "$TABLE"
exit $status
