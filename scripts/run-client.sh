#!/usr/bin/env bash
# Starts the client. Without a display it runs under Xvfb and leaves a screenshot in
# build/screenshot.png.
set -euo pipefail
bin="$1"; shift || true

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin" "$@"
fi

shot="$(pwd)/build/screenshot.png"
export QV_SCREENSHOT="$shot"
echo "No display: running under Xvfb; screenshot goes to $shot"
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$bin" "$@"
