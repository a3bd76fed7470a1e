#!/usr/bin/env bash
# Wall time of `belt-bistro simulate` over every shipped level, with one worker and with one
# worker per core, and the speed-up between them. Run it on a quiet machine.
#   bench/simulate_speedup.sh [path/to/belt-bistro] [runs] [jobs]
# Defaults: build/app/belt-bistro, 50 runs, jobs = number of cores.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$root/build/app/belt-bistro}"
runs="${2:-50}"
cores="${3:-$(nproc)}"
assets="$root/assets"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

run() {
    local jobs="$1"
    local start end
    start=$(date +%s.%N)
    "$exe" simulate --assets "$assets" --runs "$runs" --jobs "$jobs" --json >"$out/jobs$jobs.json" 2>"$out/jobs$jobs.err"
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

load=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo '?')
levels=$("$exe" check-levels --assets "$assets" | grep -c '^ok ')
one=$(run 1)
many=$(run "$cores")
if ! cmp -s "$out/jobs1.json" "$out/jobs$cores.json"; then
    echo "error: the summaries of --jobs 1 and --jobs $cores differ" >&2
    exit 1
fi
speedup=$(awk -v a="$one" -v b="$many" 'BEGIN { printf "%.3f", a / b }')
efficiency=$(awk -v s="$speedup" -v c="$cores" 'BEGIN { printf "%.3f", s / c }')
printf 'levels=%d runs=%d cores=%d load_average_before=%s\n' "$levels" "$runs" "$cores" "$load"
printf 'wall_seconds jobs=1: %.2f\n' "$one"
printf 'wall_seconds jobs=%d: %.2f\n' "$cores" "$many"
printf 'speed-up: %.2f (%.2f x cores; goal 0.90)\n' "$speedup" "$efficiency"
