#!/usr/bin/env bash
# Starts the standalone window; without a display it runs under a virtual one.
set -euo pipefail
build="${1:-build}"
app="$build/OrvaneDynamicEQ_artefacts/Release/Standalone/Orvane Dynamic EQ"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app"
else
    echo "No DISPLAY: starting under xvfb-run"
    exec xvfb-run -a "$app"
fi
