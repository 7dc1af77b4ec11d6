#!/usr/bin/env bash
# Runs every test that ctest lists in the Debug build (build/debug, made by make test) again and
# again while a load generator keeps part of the cores busy, and prints each failing test with
# the run it failed in. A test that fails here once is a race to find, not a test to run again.
#
#   REPEAT  runs of the whole suite (10)
#   JOBS    tests ctest runs at once (twice the cores this process may use)
#   LOAD    stress-ng workers beside the tests (half of those cores; 0: none)
#   TIMEOUT seconds after which ctest ends a test program that still runs (1800): it is there
#           to end a hung program, never to time one, and a loaded pair of cores stretches the
#           longest program several times over
#
# The cores are those of this process's CPU affinity, so `taskset -c 0,1 make test-repeat`
# runs the tests and the load on two cores. Each run's output goes to $TEST_DIR/repeat/run-N.log.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
TEST_DIR=${TEST_DIR:-$ROOT/build/debug}
case $TEST_DIR in /*) ;; *) TEST_DIR=$ROOT/$TEST_DIR ;; esac

# The cores of the affinity mask, whatever the OpenMP variables that nproc also reads say.
cores=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)
REPEAT=${REPEAT:-10}
JOBS=${JOBS:-$((2 * cores))}
LOAD=${LOAD:-$(((cores + 1) / 2))}
TIMEOUT=${TIMEOUT:-1800}

for knob in REPEAT JOBS LOAD TIMEOUT; do
    case ${!knob} in
    '' | *[!0-9]*)
        echo "test-repeat: $knob must be a whole number, not '${!knob}'" >&2
        exit 2
        ;;
    esac
done
if [ "$REPEAT" -lt 1 ] || [ "$JOBS" -lt 1 ] || [ "$TIMEOUT" -lt 1 ]; then
    echo "test-repeat: REPEAT, JOBS and TIMEOUT must be at least 1" >&2
    exit 2
fi
if [ ! -f "$TEST_DIR/CTestTestfile.cmake" ]; then
    echo "test-repeat: no test build in $TEST_DIR: run make test first" >&2
    exit 2
fi

LOG_DIR=$TEST_DIR/repeat
mkdir -p "$LOG_DIR"
rm -f "$LOG_DIR"/run-*.log

# The load and each ctest run go in sessions of their own, so that an interrupted run ends
# with every test it started and the load with its workers.
load_pid=
run_pid=
stop_session()
{
    kill -TERM -- "-$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
stop_all()
{
    [ -n "$run_pid" ] && stop_session "$run_pid"
    [ -n "$load_pid" ] && stop_session "$load_pid"
    run_pid=
    load_pid=
}
trap stop_all EXIT
trap 'exit 130' INT TERM

if [ "$LOAD" -gt 0 ]; then
    if ! command -v stress-ng >/dev/null; then
        echo "test-repeat: stress-ng is missing (scripts/install-deps.sh load installs it)" >&2
        exit 2
    fi
    setsid stress-ng --cpu "$LOAD" --quiet </dev/null >/dev/null 2>&1 &
    load_pid=$!
fi

echo "test-repeat: $REPEAT runs on $cores cores, ctest -j $JOBS, $LOAD stress-ng workers," \
    "programs ended after $TIMEOUT s"
echo "test-repeat: logs in $LOG_DIR"

failed=0
for run in $(seq 1 "$REPEAT"); do
    log=$LOG_DIR/run-$run.log
    started=$(date +%s)
    (cd "$TEST_DIR" && QT_QPA_PLATFORM=offscreen exec setsid ctest -j "$JOBS" --timeout "$TIMEOUT" \
        --output-on-failure) </dev/null >"$log" 2>&1 &
    run_pid=$!
    wait "$run_pid"
    code=$?
    run_pid=
    seconds=$(($(date +%s) - started))
    if [ "$code" -eq 0 ]; then
        echo "run $run: passed ($seconds s)"
        continue
    fi
    failed=1
    echo "run $run: FAILED ($seconds s, $log)"
    # ctest's closing list names each failed entry and why; the entry's own output, printed
    # after its status line, names the GoogleTest tests that failed in it.
    awk -v run="$run" '
        /^The following tests FAILED:/ { summary = 1; next }
        summary && match($0, /^[ \t]+[0-9]+ - /) {
            printf "run %s: %s\n", run, substr($0, RLENGTH + 1)
            listed = 1
            next
        }
        /Test +#[0-9]+: / {
            entry = $0
            sub(/.*Test +#[0-9]+: /, "", entry)
            sub(/ .*/, "", entry)
            next
        }
        /^\[  FAILED  \] / && $4 !~ /^[0-9]+$/ {
            test = $4
            sub(/,$/, "", test)
            seen[entry ": " test] = 1
        }
        END {
            for (test in seen)
                printf "run %s:   %s\n", run, test
            if (!listed)
                printf "run %s: ctest failed without naming a test (see the log)\n", run
        }
    ' "$log"
done

if [ "$failed" -ne 0 ]; then
    echo "test-repeat: FAILED (the runs above)"
    exit 1
fi
echo "test-repeat: every run passed"
