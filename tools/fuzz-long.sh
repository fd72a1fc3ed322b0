#!/bin/bash
# Long fuzzing: runs every fuzz target (fuzz/fuzz_*.cpp) for the given number
# of minutes each (default 30), starting from its committed seed corpus
# (fuzz/corpus/<target>/, copied, as the fuzzer adds to it), as many targets
# at a time as the machine has cores. A target that crashes is started
# again for the rest of its time, so one crash does not end its run. Prints
# one line per target with its executions and crashes; the inputs that
# crashed, the grown corpora and the logs stay in build-fuzz-long/runs/.
#
#   bash tools/fuzz-long.sh [minutes]
#
# Exits with 1 when any target crashed. Needs clang (tools/setup-debian.sh
# installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-30}"
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ]; then
    echo "usage: $0 [minutes]" >&2
    exit 2
fi
jobs="${FUZZ_JOBS:-$(nproc)}"
build=build-fuzz-long
runs="$build/runs"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNEL_FUZZ=ON \
    -DVORNEL_TESTS=OFF -DVORNEL_BENCH=OFF >/dev/null
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$build" -j"$jobs" --target $targets >/dev/null

# Runs one target for the whole time; writes "<executions> <crashes>" to
# its result file.
fuzz_one() {
    local target=$1
    local folder="$runs/$target"
    rm -rf "$folder"
    mkdir -p "$folder/corpus" "$folder/crashes"
    if [ -d "fuzz/corpus/$target" ]; then
        cp -r "fuzz/corpus/$target/." "$folder/corpus/"
    fi
    local end=$((SECONDS + minutes * 60))
    local executions=0 crashes=0 round=0
    while [ $SECONDS -lt $end ]; do
        round=$((round + 1))
        local log="$folder/run-$round.log"
        local status=0
        ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/$target" "$folder/corpus" -max_total_time=$((end - SECONDS)) \
            -rss_limit_mb=2048 -timeout=25 -print_final_stats=1 -artifact_prefix="$folder/crashes/" \
            >"$log" 2>&1 || status=$?
        local executed
        executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        executions=$((executions + ${executed:-0}))
        if [ "$status" -ne 0 ]; then
            crashes=$((crashes + 1))
            # A target that cannot even start would otherwise spin.
            [ "${executed:-0}" -gt 0 ] || break
        fi
    done
    echo "$executions $crashes" >"$folder/result"
}

mkdir -p "$runs"
echo "fuzzing each target for $minutes min, $jobs at a time"
running=0
for target in $targets; do
    fuzz_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

total_crashes=0
printf '%-22s %15s %8s\n' target executions crashes
for target in $targets; do
    read -r executions crashes <"$runs/$target/result"
    total_crashes=$((total_crashes + crashes))
    printf '%-22s %15s %8s\n' "$target" "$executions" "$crashes"
done
if [ "$total_crashes" -gt 0 ]; then
    echo "crashing inputs: $runs/*/crashes/"
    exit 1
fi
