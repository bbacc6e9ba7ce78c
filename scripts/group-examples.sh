#!/bin/sh
# Installs what the build is missing, builds the plug-in, the host and the sample data, and
# groups every example request file with the sample data. The answers go to out/, one file
# per example; the host's summary of each file is shown here.
# Usage: scripts/group-examples.sh   (as root, or with sudo, when packages are missing)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build
OUT=$ROOT/out
JOBS=${JOBS:-$(nproc)}

missing=""
for tool in cmake make c++ pkg-config; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
for header in rapidjson/document.h CLI/CLI.hpp gtest/gtest.h gmock/gmock.h benchmark/benchmark.h \
              openssl/blowfish.h boost/version.hpp; do
  [ -e "/usr/include/$header" ] || missing="$missing $header"
done
# Boost must be 1.76 or later; Debian's default libboost-dev is older.
if [ -e /usr/include/boost/version.hpp ] &&
   [ "$(sed -n 's/^#define BOOST_VERSION \([0-9]*\).*/\1/p' /usr/include/boost/version.hpp)" -lt 107600 ]; then
  missing="$missing boost>=1.76"
fi
if [ -n "$missing" ]; then
  echo "group-examples: installing what is missing:$missing"
  GROUPER_SKIP_WINDOWS=1 "$ROOT/scripts/install-deps.sh"
fi

echo "group-examples: building the plug-in, the host and the sample data in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGROUPER_WERROR=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target grouper sample_data >/dev/null

"$BUILD/bin/grouper" check
mkdir -p "$OUT"
status=0
for example in "$ROOT"/examples/*.jsonl; do
  [ -e "$example" ] || continue
  answers=$OUT/$(basename "$example")
  echo "group-examples: $example -> $answers"
  "$BUILD/bin/grouper" group "$example" -o "$answers" || status=$?
done
echo "group-examples: done; the answers are in $OUT"
exit "$status"
