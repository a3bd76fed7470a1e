#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (ASan + UBSan) in their own build folder
# and runs each for FUZZ_SECONDS (default 60) from the seed corpus in tests/fuzz/corpus/<name>/.
# A crash, leak, hang (an input taking over 10 s) or UB report fails the script; the input that
# found it is kept under build-fuzz/findings/<name>/. Usage: scripts/fuzz.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
JOBS=${JOBS:-$(nproc)}

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBELT_FUZZ=ON -DBELT_BUILD_TESTS=OFF -DBELT_BUILD_BENCH=OFF
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in tests/fuzz/*_fuzz.cpp; do
        name=$(basename "$src" .cpp)
        targets+=("${name%_fuzz}")
    done
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The targets write their inputs out as files; keep them in memory and leave nothing behind.
scratch=$(mktemp -d /dev/shm/belt-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export BELT_FUZZ_SCRATCH="$scratch"

failed=()
for name in "${targets[@]}"; do
    # New inputs go to a scratch corpus, so the repository's seeds stay as they are.
    work="$BUILD_DIR/corpus/$name"
    findings="$BUILD_DIR/findings/$name"
    mkdir -p "$work" "$findings"
    log="$BUILD_DIR/$name.log"
    echo "== fuzzing $name for ${SECONDS_EACH}s =="
    status=0
    "$BUILD_DIR/tests/fuzz/${name}_fuzz" -max_total_time="$SECONDS_EACH" -timeout=10 \
        -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work" "tests/fuzz/corpus/$name" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "$name: ${runs:-?} runs, exit status $status"
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzzing found problems in: ${failed[*]} (inputs under $BUILD_DIR/findings/)"
    exit 1
fi
