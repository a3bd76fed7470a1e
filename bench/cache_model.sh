#!/usr/bin/env bash
# What frames of a lane board cost in instructions and cache misses, by callgrind's cache model:
# a 32 KB first level and a 512 KB last level, the size of this kind of machine's level two.
# Exact and repeatable, so two builds can be compared on a noisy machine.
#   bench/cache_model.sh [path/to/lane_frames] [size 0..3] [frames]
# Defaults: build-release/bench/lane_frames, the 24x40 board, 30 frames. Needs valgrind.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$root/build-release/bench/lane_frames}"
size="${2:-2}"
frames="${3:-30}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --cache-sim=yes --D1=32768,8,64 --LL=524288,8,64 \
    --collect-atstart=no --callgrind-out-file="$out/cg.out" "$exe" "$size" "$frames" >"$out/run.txt" 2>"$out/err.txt"
cat "$out/run.txt"
# Totals in the order Ir Dr Dw I1mr D1mr D1mw ILmr DLmr DLmw.
callgrind_annotate "$out/cg.out" | grep 'PROGRAM TOTALS' | head -1 | sed 's/([^)]*)//g; s/,//g' |
    awk -v f="$frames" '{ printf "per frame: %.3f M instructions, %.1f k first-level data misses, %.1f k last-level data misses (%.1f k reads, %.1f k writes)\n",
        $1 / f / 1e6, ($5 + $6) / f / 1e3, ($8 + $9) / f / 1e3, $8 / f / 1e3, $9 / f / 1e3 }'
