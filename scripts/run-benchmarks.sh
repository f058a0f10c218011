#!/usr/bin/env bash
# Runs every benchmark executable of a build and prints its figures.
# Usage: scripts/run-benchmarks.sh <build dir>
set -euo pipefail

build="${1:?usage: $0 <build dir>}"
dir="$build/bench"

if [ ! -d "$dir" ]; then
    echo "No benchmarks in $dir: configure with -DORVANE_BUILD_BENCH=ON first." >&2
    exit 1
fi

found=0
status=0
for exe in "$dir"/*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    found=1
    echo "== $(basename "$exe")"
    "$exe" --benchmark_counters_tabular=true || status=1
    echo
done

if [ "$found" -eq 0 ]; then
    echo "No benchmark executables in $dir." >&2
    exit 1
fi
exit "$status"
