#!/bin/sh
# Installs what is missing, checks the formatting, builds, and runs the whole test suite:
# the normal build, the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the thread, Windows and package checks when their scripts are present.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-$(nproc)}

"$ROOT/scripts/install-deps.sh"

run_suite() {  # build-dir, extra cmake arguments...
  dir=$1; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGROUPER_WERROR=ON "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j "$JOBS"
  ctest --test-dir "$ROOT/$dir" --output-on-failure -j "$JOBS"
}

echo "== format check"
"$ROOT/scripts/format-check.sh"
echo "== build and test"
run_suite build
echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan -DGROUPER_SANITIZE=ON -DGROUPER_BUILD_BENCHMARKS=OFF

for check in tsan-check.sh windows-test.sh package-test.sh; do
  if [ -x "$ROOT/scripts/$check" ]; then
    echo "== $check"
    "$ROOT/scripts/$check"
  fi
done
echo "== all tests passed"
