#!/bin/sh
# The optimised build of the plug-in and the host: link-time optimisation and
# profile-guided optimisation trained by scripts/pgo-train.sh, with the benchmarks beside
# them compiled as in the ordinary build (so their protocol floor is the same). It builds
# once instrumented, trains, and builds again in the same folder with the profiles, which
# lie beside the objects they describe. The package (scripts/package-test.sh) and the
# benchmarks' figures use this build; the test suite runs on the ordinary one.
# Usage: scripts/optimised-build.sh [BUILD] [CMAKE_ARGUMENTS...]   (default build-release)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-release}
[ $# -gt 0 ] && shift
JOBS=${JOBS:-$(nproc)}

configure() {  # PGO-PHASE CMAKE_ARGUMENTS...
  phase=$1
  shift
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGROUPER_WERROR=ON -DGROUPER_LTO=ON \
    -DGROUPER_BUILD_TESTS=OFF -DGROUPER_PGO="$phase" "$@" >/dev/null
}

configure generate "$@"
# Profiles of an earlier training would be merged into this one's.
find "$BUILD" -name '*.gcda' -delete
cmake --build "$BUILD" -j "$JOBS" >/dev/null
"$ROOT/scripts/pgo-train.sh" "$BUILD"
configure use "$@"
cmake --build "$BUILD" -j "$JOBS" >/dev/null
echo "optimised-build: $BUILD/bin holds the optimised plug-in, host and benchmarks"
