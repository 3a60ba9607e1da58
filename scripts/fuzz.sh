#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer (clang, address and undefined checks) for a time.
# Usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   TARGET: profile registry_hive command_line bitmap resource_script scenario state_file
#           automation sense_status illust_list
# New inputs go to build-fuzz/corpus/TARGET (the seeds in tests/fuzz/corpus stay as
# they are); a crash is written to build-fuzz/crashes/. Keep a crashing input as a
# regression case in tests/fuzz/regressions/TARGET/ once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
  exit 64
fi
target="$1" seconds="$2"
shift 2
scripts/setup.sh clang libclang-rt-14-dev
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DSANITIZE=fuzzer >/dev/null
cmake --build "$build" --target "fuzz_$target"
mkdir -p "$build/corpus/$target" "$build/crashes"
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1
exec "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/crashes/$target-" "$@" \
  "$build/corpus/$target" tests/fuzz/corpus/"$target" tests/fuzz/regressions/"$target"
