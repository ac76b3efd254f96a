#!/usr/bin/env bash
# A batch's speed-up on this machine's cores: a sweep of 30 slab thicknesses,
# each 200,000 steps and its spectrum, run by one tamsevo-run --batch with
# --jobs 1 and with --jobs N (default: the cores this shell may use), beside
# the same 30 runs as separate processes N at a time (xargs -P, the shell's
# way). Prints each wall time and the ratios; the files of every way must be
# the same, or it says so and fails.
#
# Usage: bench/batch.sh path-to-tamsevo-run [jobs] [repetitions]
set -euo pipefail

program=$(realpath "${1:?usage: batch.sh path-to-tamsevo-run [jobs] [repetitions]}")
jobs=${2:-$(nproc)}
repetitions=${3:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

for width in $(seq 5 5 150); do
    last=$((1000 + width - 1))
    cat >"slab-$width.json" <<EOF
{"tamsevo-setup": 2, "name": "slab of $width cells", "profile": [{"from": 1000, "to": $last, "eps": 4}],
 "sourcePlay": "once", "probes": [], "spectrum": {"reflect": 800, "transmit": 2000, "steps": "auto"}}
EOF
    echo "slab-$width.json"
done >list.txt
options=(--steps 200000 --line line.csv --spectrum spectrum.csv)

seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" </dev/null >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
separately() {
    seq 5 5 150 | xargs -P "$jobs" -I{} sh -c 'mkdir -p processes/slab-{} &&
        exec "$0" --setup slab-{}.json --steps 200000 --line processes/slab-{}/line.csv \
            --spectrum processes/slab-{}/spectrum.csv >/dev/null' "$program"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

echo "30 setups, 200,000 steps and a spectrum each; $jobs jobs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
for repetition in $(seq "$repetitions"); do
    rm -rf one many processes
    one=$(seconds "$program" --batch list.txt --out one --jobs 1 "${options[@]}")
    many=$(seconds "$program" --batch list.txt --out many --jobs "$jobs" "${options[@]}")
    processes=$(seconds separately)
    diff -r one many >/dev/null || { echo "FAIL: --jobs $jobs wrote other files than --jobs 1"; exit 1; }
    for width in $(seq 5 5 150); do
        cmp -s "one/slab-$width/spectrum.csv" "processes/slab-$width/spectrum.csv" ||
            { echo "FAIL: a separate process wrote another spectrum"; exit 1; }
    done
    printf '%d: --jobs 1 %.2f s; --jobs %d %.2f s, %sx; %d processes at a time %.2f s, %sx\n' \
        "$repetition" "$one" "$jobs" "$many" "$(ratio "$one" "$many")" "$jobs" "$processes" \
        "$(ratio "$one" "$processes")"
done
