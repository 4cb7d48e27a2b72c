#!/usr/bin/env bash
# Builds the fuzz targets of the readers of outside files with clang
# (libFuzzer, address and undefined-behaviour sanitizers; any report stops a
# run) and runs each for a while over its seeds: first the seeds alone, as a
# regression check of the inputs known to have broken a reader, then new
# inputs for the given time. A finding is left as build-fuzz/<target>-crash-*.
# Usage: scripts/fuzz.sh [seconds per target, default 120]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh fuzz
seconds="${1:-120}"
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
if [[ ! -f "$build_dir/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTORVENIX_FUZZ=ON -DTORVENIX_TESTS=OFF -DTORVENIX_BENCH=OFF
fi
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target dbf_fuzz memo_fuzz sql_fuzz

declare -A seeds=([dbf_fuzz]=dbf [memo_fuzz]=memo [sql_fuzz]=dbf)
for target in dbf_fuzz memo_fuzz sql_fuzz; do
    work="$build_dir/corpus/$target"
    mkdir -p "$work"
    cp -n "fuzz/corpus/${seeds[$target]}"/* "$work"/
    # A read that asks for more memory than this is a finding, not a slow run.
    options=(-rss_limit_mb=2048 -timeout=20 -artifact_prefix="$build_dir/$target-")
    echo "== $target: the seeds"
    "$build_dir/bin/$target" "${options[@]}" -runs=0 "$work"
    echo "== $target: ${seconds} s"
    "$build_dir/bin/$target" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work"
done
