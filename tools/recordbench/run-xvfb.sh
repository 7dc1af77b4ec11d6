#!/usr/bin/env bash
# Runs the recorder benchmark on a 1920x1080 Xvfb screen. Build a release first:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build/release
set -euo pipefail
BIN=${1:-build/release/bin/recordbench}
shift || true
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$BIN" "$@"
