#!/usr/bin/env bash
# Runs every benchmark of tools/benchmarks.list against the optimised build in build/bench (make
# bench builds it first) and writes one markdown table of their results to standard output, to
# build/bench/bench.md and into docs/performance.md between its two marker lines (the table there
# replaced by this run's, with the run's time and commit in its caption); what the benchmarks
# print besides goes to build/bench/bench.log.
#
#   LOAD    stress-ng workers kept running beside the benchmarks of the list's lines marked
#           "loaded:", which then run twice: as they are, and again with the load (half the
#           cores of this process's CPU affinity; 0: those lines run once, without load)
#   BENCH_TABLE_DOC  the page whose table is replaced (docs/performance.md; empty: none)
#
# A benchmark reports each figure as one line of tab-separated fields:
#   RESULT name unit ours_min ours_median ours_max ref_min ref_median ref_max ratio goal
# ratio is ours_median / ref_median; goal is a comparison such as "<= 2.0", checked against the
# ratio, or against ours_median where the figure has no reference (ref fields and ratio "-"); a
# goal that starts with "max" ("max <= 8") holds for every round, and is checked against ours_max.
# A figure given round by round is one line
#   ROUNDS name value value ...
# shown as a row of its own with every round's value. A benchmark run under load finds the
# number of load workers in BENCH_LOAD and names its figures accordingly.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH_DIR=${BENCH_DIR:-$ROOT/build/bench}
case $BENCH_DIR in /*) ;; *) BENCH_DIR=$PWD/$BENCH_DIR ;; esac
LIST=${BENCH_LIST:-$ROOT/tools/benchmarks.list}
DOC=${BENCH_TABLE_DOC-$ROOT/docs/performance.md}
export BIN=$BENCH_DIR/bin

cores=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)
LOAD=${LOAD:-$(((cores + 1) / 2))}
case $LOAD in
'' | *[!0-9]*)
    echo "bench: LOAD must be a whole number, not '$LOAD'" >&2
    exit 2
    ;;
esac

if [ ! -d "$BIN" ]; then
    echo "no benchmark build in $BENCH_DIR: run make bench" >&2
    exit 2
fi
if [ "$LOAD" -gt 0 ] && ! command -v stress-ng >/dev/null; then
    echo "bench: stress-ng is missing (scripts/install-deps.sh load installs it; LOAD=0 runs without)" >&2
    exit 2
fi

LOG=$BENCH_DIR/bench.log
TABLE=$BENCH_DIR/bench.md
RESULTS=$(mktemp)
load_pid=
stop_load()
{
    if [ -n "$load_pid" ]; then
        kill -TERM -- "-$load_pid" 2>/dev/null
        wait "$load_pid" 2>/dev/null
    fi
    load_pid=
}
trap 'stop_load; rm -f "$RESULTS"' EXIT
trap 'exit 130' INT TERM
: >"$LOG"

started=$(date -u '+%Y-%m-%d %H:%M UTC')
commit=$(cd "$ROOT" && git rev-parse --short HEAD 2>/dev/null || echo unknown)
# The table's own page aside: a run writes it.
if [ "$commit" != unknown ] \
    && [ -n "$(cd "$ROOT" && git status --porcelain --untracked-files=no -- . ':!docs' 2>/dev/null)" ]; then
    commit="$commit with changes not committed"
fi

# Runs one benchmark command; with a number of load workers, beside that load.
run_benchmark()
{
    local command=$1 load=$2 label output code lines
    label=$command
    if [ "$load" -gt 0 ]; then
        label="$command (with stress-ng on $load cores)"
        # The load in a session of its own, so that it ends with every worker.
        setsid stress-ng --cpu "$load" --quiet </dev/null >/dev/null 2>&1 &
        load_pid=$!
    fi
    echo "== $label" >&2
    echo "== $label" >>"$LOG"
    output=$(cd "$ROOT" && BENCH_LOAD=$load bash -c "$command" </dev/null 2>>"$LOG")
    code=$?
    stop_load
    printf '%s\n' "$output" >>"$LOG"
    lines=$(printf '%s\n' "$output" | grep -P '^(RESULT|ROUNDS)\t' || true)
    [ -n "$lines" ] && printf '%s\n' "$lines" >>"$RESULTS"
    if [ "$code" -ne 0 ] || [ -z "$lines" ]; then
        echo "failed with exit code $code: $label" | tee -a "$LOG" >&2
        printf 'FAILED\t%s\n' "${label//|/\\|}" >>"$RESULTS"
        status=1
    fi
}

status=0
while IFS= read -r command || [ -n "$command" ]; do
    case "$command" in '' | '#'*) continue ;; esac
    loaded=0
    case "$command" in loaded:*) loaded=1 command=${command#loaded:} ;; esac
    command=${command# }
    run_benchmark "$command" 0
    if [ "$loaded" -eq 1 ] && [ "$LOAD" -gt 0 ]; then
        run_benchmark "$command" "$LOAD"
    fi
done <"$LIST"

awk -F'\t' -v caption="\`make bench\` started at $started on commit $commit, $cores cores, LOAD=$LOAD" '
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
    print "Table: " caption
    print ""
    print "| benchmark | unit | ours min / median / max | reference min / median / max | ratio | goal | met |"
    print "|---|---|---|---|---|---|---|"
}
$1 == "RESULT" && NF >= 11 {
    ref = ($7 == "-") ? "-" : $7 " / " $8 " / " $9
    checked = ($11 ~ /^max /) ? $6 : ($10 == "-") ? $5 : $10
    printf "| %s | %s | %s / %s / %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6, ref, $10, $11, met($11, checked)
    next
}
$1 == "ROUNDS" {
    values = ""
    for (i = 3; i <= NF; ++i) values = values (i > 3 ? ", " : "") $i
    printf "| %s | ratio | %s | | | | |\n", $2, values
    next
}
$1 == "RESULT" { printf "| malformed result line | | | | | | no |\n"; next }
$1 == "FAILED" { printf "| `%s` failed (see bench.log) | | | | | | no |\n", $2 }
' "$RESULTS" | tee "$TABLE"

# The page's table between its markers becomes this run's.
if [ -n "$DOC" ]; then
    begin='<!-- make bench: table begins -->'
    end='<!-- make bench: table ends -->'
    if [ -f "$DOC" ] && grep -qxF "$begin" "$DOC" && grep -qxF "$end" "$DOC"; then
        page=$(mktemp)
        awk -v begin="$begin" -v end="$end" -v table="$TABLE" '
            $0 == begin { print; while ((getline line < table) > 0) print line; skipping = 1; next }
            $0 == end { skipping = 0 }
            !skipping { print }
        ' "$DOC" >"$page" && cat "$page" >"$DOC"
        rm -f "$page"
        echo "bench: the table in ${DOC#$ROOT/} is this run's" >&2
    else
        echo "bench: ${DOC#$ROOT/} has no table markers; the table is in $TABLE only" >&2
    fi
fi
exit $status
