#!/usr/bin/env bash
# Runs the recorder benchmark on a 1920x1080 Xvfb screen. Build it first:
#   make bench (or cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build/bench)
set -euo pipefail
BIN=${1:-build/bench/bin/recordbench}
shift || true
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$BIN" "$@"
