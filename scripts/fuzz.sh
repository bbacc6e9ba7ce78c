#!/bin/sh
# Fuzzes the plug-in's entry points with libFuzzer under AddressSanitizer and Undefined-
# BehaviorSanitizer, every target at once, each for SECONDS seconds (default 60) on WORKERS
# processes (default: the processor cores shared among the targets), starting from the
# committed corpus. New inputs collect in build-fuzz/corpus/<target>/; a finding stops its
# target and is written beside its log in build-fuzz/findings/.
# Usage: scripts/fuzz.sh [SECONDS] [WORKERS] [TARGET...]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_TO_RUN=${1:-60}
[ $# -gt 0 ] && shift
TARGETS_ALL="request_fuzzer refdata_fuzzer host_input_fuzzer"
WORKERS=${1:-}
[ $# -gt 0 ] && shift
TARGETS=${*:-$TARGETS_ALL}
count=$(echo "$TARGETS" | wc -w)
[ -n "$WORKERS" ] || WORKERS=$(( $(nproc) / count ))
[ "$WORKERS" -ge 1 ] || WORKERS=1

BUILD="$ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGROUPER_LIBFUZZER=ON -DGROUPER_SANITIZE=ON -DGROUPER_BUILD_TESTS=OFF \
  -DGROUPER_BUILD_BENCHMARKS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$(nproc)" --target $TARGETS sample_data

mkdir -p "$BUILD/findings"
pids=""
for target in $TARGETS; do
  corpus="$BUILD/corpus/${target%_fuzzer}"
  mkdir -p "$corpus" "$BUILD/findings/$target"
  cp -n "$ROOT/fuzz/corpus/${target%_fuzzer}"/* "$corpus/" 2>/dev/null || true
  # The longest input of each target: room for the largest request, the whole sample
  # trigger file, and many host records; longer inputs only slow the reference data and
  # host targets down.
  case $target in
    refdata_fuzzer) max_len=24576 ;;
    host_input_fuzzer) max_len=4096 ;;
    *) max_len=65536 ;;
  esac
  (cd "$BUILD/findings/$target" &&
    ASAN_OPTIONS=detect_leaks=1 "$BUILD/bin/$target" -max_total_time="$SECONDS_TO_RUN" \
      -max_len="$max_len" -jobs="$WORKERS" -workers="$WORKERS" -print_final_stats=1 \
      "$corpus" >"$BUILD/findings/$target.log" 2>&1) &
  pids="$pids $!"
  echo "fuzz: $target on $WORKERS workers, log in build-fuzz/findings/$target.log"
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
for target in $TARGETS; do
  if ls "$BUILD/findings/$target"/crash-* "$BUILD/findings/$target"/leak-* \
      "$BUILD/findings/$target"/timeout-* >/dev/null 2>&1; then
    echo "fuzz: $target FOUND something: see build-fuzz/findings/$target/" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "fuzz: no findings"
exit "$status"
