#!/bin/sh
# Fuzzes the plug-in's entry points with libFuzzer, every target at once, each for SECONDS
# seconds (default 60) on WORKERS processes (default: the processor cores shared among the
# targets), starting from the committed corpus. New inputs collect in
# build-fuzz/corpus/<target>/; a finding stops its target and is written beside its log in
# build-fuzz/findings/.
# Usage: scripts/fuzz.sh [SECONDS] [WORKERS] [TARGET...]
#
# Settings from the environment:
#   FUZZ_RUNS=N        stop each target after N executions in all (shared among twice
#                      WORKERS jobs, so a worker that finishes early takes the next job)
#                      instead of after SECONDS; SECONDS then only bounds each job
#   FUZZ_SANITIZE=0    fuzz the build without AddressSanitizer and UndefinedBehaviorSanitizer
#                      (build-fuzz-plain/): three to ten times the executions a second, with
#                      crashes, aborts, hangs and memory exhaustion still found; replay its
#                      corpus with FUZZ_REPLAY=1 afterwards
#   FUZZ_REPLAY=1      run every input of build-fuzz*/corpus/<target>/ once through the
#                      sanitizer build, instead of fuzzing
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_TO_RUN=${1:-60}
[ $# -gt 0 ] && shift
TARGETS_ALL="request_fuzzer batch_fuzzer table_fuzzer refdata_fuzzer host_input_fuzzer"
WORKERS=${1:-}
[ $# -gt 0 ] && shift
TARGETS=${*:-$TARGETS_ALL}
count=$(echo "$TARGETS" | wc -w)
[ -n "$WORKERS" ] || WORKERS=$(( $(nproc) / count ))
[ "$WORKERS" -ge 1 ] || WORKERS=1
SANITIZE=${FUZZ_SANITIZE:-1}
REPLAY=${FUZZ_REPLAY:-0}
[ "$REPLAY" = 1 ] && SANITIZE=1

if [ "$SANITIZE" = 0 ]; then
  BUILD="$ROOT/build-fuzz-plain"
  sanitize=OFF
else
  BUILD="$ROOT/build-fuzz"
  sanitize=ON
fi
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGROUPER_LIBFUZZER=ON -DGROUPER_SANITIZE="$sanitize" -DGROUPER_BUILD_TESTS=OFF \
  -DGROUPER_BUILD_BENCHMARKS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$(nproc)" --target $TARGETS sample_data

# The longest input of each target: room for the largest request, the whole sample trigger
# file, and many host records; longer inputs only slow the reference data and host targets.
max_len_of() {
  case $1 in
    refdata_fuzzer) echo 24576 ;;
    host_input_fuzzer) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

if [ "$REPLAY" = 1 ]; then
  status=0
  for target in $TARGETS; do
    for corpus in "$ROOT"/build-fuzz/corpus/"${target%_fuzzer}" \
                  "$ROOT"/build-fuzz-plain/corpus/"${target%_fuzzer}"; do
      [ -d "$corpus" ] || continue
      inputs=$(find "$corpus" -type f | wc -l)
      log="$BUILD/findings-replay-$target-$(basename "$(dirname "$(dirname "$corpus")")").log"
      echo "fuzz: replaying $inputs inputs of $corpus under the sanitizers"
      ASAN_OPTIONS=detect_leaks=1 "$BUILD/bin/$target" -runs=0 -max_len="$(max_len_of "$target")" \
        "$corpus" >"$log" 2>&1 || {
          echo "fuzz: $target FOUND something on replay: see $log" >&2
          status=1
        }
    done
  done
  [ "$status" -eq 0 ] && echo "fuzz: replay found nothing"
  exit "$status"
fi

mkdir -p "$BUILD/findings"
pids=""
for target in $TARGETS; do
  corpus="$BUILD/corpus/${target%_fuzzer}"
  mkdir -p "$corpus" "$BUILD/findings/$target"
  rm -f "$BUILD/findings/$target"/fuzz-*.log
  cp -n "$ROOT/fuzz/corpus/${target%_fuzzer}"/* "$corpus/" 2>/dev/null || true
  if [ -n "${FUZZ_RUNS:-}" ]; then
    jobs=$((WORKERS * 2))
    limit="-runs=$(( (FUZZ_RUNS + jobs - 1) / jobs )) -max_total_time=$SECONDS_TO_RUN"
  else
    jobs=$WORKERS
    limit="-max_total_time=$SECONDS_TO_RUN"
  fi
  # shellcheck disable=SC2086
  (cd "$BUILD/findings/$target" &&
    ASAN_OPTIONS=detect_leaks=1 "$BUILD/bin/$target" $limit -max_len="$(max_len_of "$target")" \
      -jobs="$jobs" -workers="$WORKERS" -print_final_stats=1 \
      "$corpus" >"$BUILD/findings/$target.log" 2>&1) &
  pids="$pids $!"
  echo "fuzz: $target on $WORKERS workers, log in $BUILD/findings/$target.log"
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
for target in $TARGETS; do
  if ls "$BUILD/findings/$target"/crash-* "$BUILD/findings/$target"/leak-* \
      "$BUILD/findings/$target"/timeout-* "$BUILD/findings/$target"/oom-* >/dev/null 2>&1; then
    echo "fuzz: $target FOUND something: see $BUILD/findings/$target/" >&2
    status=1
  fi
  # The executions of every job, added up.
  runs=$(grep -h "stat::number_of_executed_units" "$BUILD/findings/$target"/fuzz-*.log 2>/dev/null |
         awk '{ total += $2 } END { print total + 0 }')
  echo "fuzz: $target ran $runs inputs"
done
[ "$status" -eq 0 ] && echo "fuzz: no findings"
exit "$status"
