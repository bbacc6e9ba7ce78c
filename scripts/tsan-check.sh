#!/bin/sh
# The thread check: builds the plug-in and the host with ThreadSanitizer in build-tsan,
# then groups every example request, repeated many times, once on one thread and once on
# many over the same prepared plug-in. It fails on any race ThreadSanitizer reports and
# when the parallel answers differ from the sequential ones in content or order. Then the
# batch export groups each batch of the committed batch corpus on its own threads, every
# answer compared with the single request's. Last, two releases of the reference data are
# prepared in turn while threads group single requests and batches on the plug-in.
# Usage: scripts/tsan-check.sh   (THREADS and REPEAT may be set in the environment)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-tsan
JOBS=${JOBS:-$(nproc)}
THREADS=${THREADS:-8}
REPEAT=${REPEAT:-200}

fail() { echo "tsan-check: $*" >&2; exit 1; }

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  -DGROUPER_BUILD_TESTS=ON -DGROUPER_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target grouper batch_fuzzer e2e_tests sample_data >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
# Every example of every mode, interleaved and repeated, so that the threads group
# different modes at the same moment.
set -- "$ROOT"/examples/*.jsonl
[ -e "$1" ] || fail "no examples/*.jsonl to group"
i=0
while [ "$i" -lt "$REPEAT" ]; do
  cat "$@"
  i=$((i + 1))
done >"$WORK/requests.jsonl"
records=$(grep -c . "$WORK/requests.jsonl")

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
echo "tsan-check: grouping $records requests on 1 thread and on $THREADS"
"$BUILD/bin/grouper" group -q --threads 1 "$WORK/requests.jsonl" -o "$WORK/one.jsonl" ||
  fail "the sequential run failed (status $?)"
"$BUILD/bin/grouper" group -q --threads "$THREADS" "$WORK/requests.jsonl" -o "$WORK/many.jsonl" ||
  fail "the parallel run failed (status $?; 66 means ThreadSanitizer found a race)"
[ "$(grep -c . "$WORK/one.jsonl")" -eq "$records" ] || fail "the sequential run lost records"
cmp -s "$WORK/one.jsonl" "$WORK/many.jsonl" ||
  fail "the answers on $THREADS threads differ from those on one thread"
echo "tsan-check: no races; $records answers identical on 1 and $THREADS threads"

# One large batch of every example, eight times over, on eight threads (its first two bytes)
# with a first buffer too short for it, and the batches of the corpus.
{
  printf '\010\377'
  i=0
  while [ "$i" -lt 8 ]; do
    cat "$ROOT"/examples/*.jsonl
    i=$((i + 1))
  done | tr '\n' '\0'
} >"$WORK/examples.batch"
set -- "$WORK/examples.batch" "$ROOT"/fuzz/corpus/batch/*
echo "tsan-check: grouping $# batches on the batch export's threads"
"$BUILD/bin/batch_fuzzer" "$@" >/dev/null ||
  fail "the batches failed (status $?; 66 means ThreadSanitizer found a race)"
echo "tsan-check: no races in the batch export"

echo "tsan-check: preparing two releases in turn while threads group"
"$BUILD/bin/e2e_tests" --gtest_brief=1 --gtest_filter='Reload.*' >"$WORK/reload.log" 2>&1 ||
  { cat "$WORK/reload.log" >&2; fail "grouping while preparing failed (66 means ThreadSanitizer found a race)"; }
echo "tsan-check: no races while preparing and grouping at once"
