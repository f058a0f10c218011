#!/usr/bin/env bash
# Starts the standalone window. Without a display it runs on a virtual one instead: once the editor
# is drawn, a picture of the window goes to <build>/standalone.png, its path is printed and the
# application is ended by its process id, with SIGINT: JUCE then quits it as if its window were
# closed, and an application that does not end cleanly (a sanitizer build's leak report) fails.
# Usage: scripts/run-standalone.sh [build dir] [application]
# Without the application's path (the tests pass what CMake built), it is the one of the build
# folder's own configuration: a folder may hold the artefacts of several.
set -euo pipefail
build="${1:-build}"
title="Orvane Dynamic EQ"
app="${2:-}"
if [ -z "$app" ]; then
    config="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
    app="$build/OrvaneDynamicEQ_artefacts/${config:-Release}/Standalone/$title"
fi

if [ ! -x "$app" ]; then
    echo "No standalone application at $app: build first (make run builds it)." >&2
    exit 1
fi

if [ -n "${DISPLAY:-}" ]; then
    exec "$app"
fi

for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "No DISPLAY, and $tool is missing: run scripts/install-deps.sh as root." >&2
        exit 1
    fi
done

picture="$(cd "$build" && pwd)/standalone.png"
rm -f "$picture"
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""

finish() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

# Xvfb picks a free display itself and reports its number.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"
echo "No DISPLAY: running on the virtual display $DISPLAY"

"$app" >"$work/app.log" 2>&1 &
app_pid=$!

# The window first, then its picture once something is drawn in it: a blank capture is one colour.
# A window found can be gone (replaced or closed) by the time `import` looks for it, and `import`
# then falls back to waiting for somebody to click a window, for ever: each try has its own limit. The deadline is wall-clock time:
# on a loaded machine each try takes longer than its pause.
deadline=$((SECONDS + 60))
window=""
while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$app_pid" 2>/dev/null || { echo "The application ended early:" >&2; cat "$work/app.log" >&2; exit 1; }
    window="$(xdotool search --pid "$app_pid" --name "$title" 2>/dev/null | tail -n 1 || true)"
    if [ -n "$window" ] && timeout 10 import -window "$window" "$work/shot.png" 2>/dev/null \
        && [ "$(convert "$work/shot.png" -format '%k' info: 2>/dev/null || echo 0)" -gt 16 ]; then
        mv "$work/shot.png" "$picture"
        break
    fi
    sleep 0.1
done

if [ ! -f "$picture" ]; then
    echo "The window was not drawn within 60 seconds (last window found: ${window:-none}). The application said:" >&2
    cat "$work/app.log" >&2
    exit 1
fi

kill -INT "$app_pid"
deadline=$((SECONDS + 60))
while kill -0 "$app_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "The application did not quit within 60 seconds of SIGINT. It said:" >&2
    cat "$work/app.log" >&2
    exit 1
fi
status=0
wait "$app_pid" || status=$?
app_pid=""
if [ "$status" -ne 0 ]; then
    echo "The application quit with status $status. It said:" >&2
    cat "$work/app.log" >&2
    exit 1
fi

echo "$picture"
