#!/bin/sh
# Fuzzes the request handling with libFuzzer under AddressSanitizer and UndefinedBehavior-
# Sanitizer for SECONDS seconds (default 60), starting from the committed corpus.
# Usage: scripts/fuzz.sh [SECONDS]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_TO_RUN=${1:-60}
BUILD="$ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGROUPER_LIBFUZZER=ON -DGROUPER_SANITIZE=ON -DGROUPER_BUILD_TESTS=OFF -DGROUPER_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target request_fuzzer
mkdir -p "$BUILD/corpus"
cp -n "$ROOT"/fuzz/corpus/request/* "$BUILD/corpus/" 2>/dev/null || true
"$BUILD/bin/request_fuzzer" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 "$BUILD/corpus"
