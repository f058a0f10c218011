#!/usr/bin/env bash
# Runs every benchmark of a build and prints its figures, then the side-by-side comparison with the
# peer plug-ins, which ends with the summary: ns per stereo frame and the ratios against their targets,
# and last what an instance costs while it sits in a project, against the same peer.
# Usage: scripts/run-benchmarks.sh <build dir>
set -euo pipefail

build="${1:?usage: $0 <build dir>}"
dir="$build/bench"

if [ ! -d "$dir" ]; then
    echo "No benchmarks in $dir: configure with -DORVANE_BUILD_BENCH=ON first." >&2
    exit 1
fi

results="$dir/results"
mkdir -p "$results"
engine_json="$results/engine.json"
rm -f "$engine_json"

found=0
status=0
for exe in "$dir"/*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    found=1
    name="$(basename "$exe")"
    echo "== $name"
    args=(--benchmark_counters_tabular=true)
    # The peer comparison sets the in-process engine's figures against the same peers.
    if [ "$name" = EngineBench ]; then
        args+=(--benchmark_out="$engine_json" --benchmark_out_format=json)
    fi
    # The idle editor opens a real window: without a display it gets a virtual one.
    runner=()
    if [ "$name" = EditorIdleBench ] && [ -z "${DISPLAY:-}" ]; then
        runner=(xvfb-run -a -s "-screen 0 1920x1080x24")
    fi
    "${runner[@]}" "$exe" "${args[@]}" | tee "$results/$name.txt" || status=1
    echo
done

# The band-pass glide may cost at most four times the steady band-pass per sample.
if [ -f "$results/BandFilterBench.txt" ]; then
    awk '$1 == "BandPassSteady" { steady = $NF + 0 } $1 == "BandPassGliding" { glide = $NF + 0 }
         END { if (steady > 0) printf "Band-pass glide / steady, per sample: %.2f  target <= 4  %s\n\n",
                                      glide / steady, (glide / steady <= 4 ? "MET" : "NOT MET") }' \
        "$results/BandFilterBench.txt"
fi

if [ "$found" -eq 0 ]; then
    echo "No benchmark executables in $dir." >&2
    exit 1
fi

peer="$(find "$dir/peer" -type f -name PeerBench -perm -u+x 2>/dev/null | head -n 1)"
if [ -z "$peer" ]; then
    echo "No peer comparison in $dir/peer: build the PeerBench target." >&2
    exit 1
fi

echo "== PeerBench"
peer_args=()
[ -f "$engine_json" ] && peer_args+=(--engine-json "$engine_json")
"$peer" "${peer_args[@]}" || status=1

echo
echo "== PeerBench --cost"
"$peer" --cost || status=1

exit "$status"
