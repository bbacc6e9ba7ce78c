#!/bin/sh
# Cross-builds the plug-in for 32-bit Windows with MinGW-w64 in one command:
#   build-win32/bin/K_7091.dll            the plug-in
#   build-win32/bin/grouper.exe           the command-line host
#   build-win32/bin/grouper-data.exe      the data tool
#   build-win32/checks/bin/*.exe          the Windows checks that scripts/windows-test.sh runs
# The DLL is built without link-time optimisation: with it, MinGW's linker drops the
# Microsoft-named aliases of IProcessor's members that K_7091.def exports (msvc_abi_check
# finds none), and profile-guided training would have to run under Wine. Extra arguments
# go to the configure step of the plug-in, for example
#   scripts/windows-build.sh -DGROUPER_DATA_KEY=...
# Needs the Debian packages g++-mingw-w64-i686, rapidjson-dev, libboost1.81-dev,
# libcli11-dev and libgtest-dev (scripts/install-deps.sh installs them).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-win32
JOBS=${JOBS:-$(nproc)}
TOOLCHAIN=$ROOT/cmake/toolchain-i686-w64-mingw32.cmake

fail() { echo "windows-build: $*" >&2; exit 1; }
command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 ||
  fail "the MinGW-w64 compiler i686-w64-mingw32-g++-posix is missing (Debian package g++-mingw-w64-i686)"

# The header-only libraries come from Debian's own copies, linked one by one into a staging
# folder: the cross build searches there and in the MinGW sysroot, never in /usr/include.
STAGING=$BUILD/staging
mkdir -p "$STAGING/include" "$STAGING/share/cmake"
for headers in rapidjson boost CLI; do
  [ -d "/usr/include/$headers" ] || fail "/usr/include/$headers is missing (run scripts/install-deps.sh)"
  ln -sfn "/usr/include/$headers" "$STAGING/include/$headers"
done
# CLI11's package file finds its headers relative to itself, so through the link it finds
# the staged ones.
[ -d /usr/share/cmake/CLI11 ] && ln -sfn /usr/share/cmake/CLI11 "$STAGING/share/cmake/CLI11"

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DGROUPER_WIN32_STAGING="$STAGING" \
  -DGROUPER_WERROR=ON -DGROUPER_BUILD_TESTS=OFF -DGROUPER_BUILD_BENCHMARKS=OFF "$@" >/dev/null

# Only what ships is built; the sample data is enciphered by the Linux build.
targets=K_7091
cmake --build "$BUILD" --target help >"$BUILD/targets.txt"
for program in grouper grouper-data; do
  if grep -x "\.\.\. $program" "$BUILD/targets.txt" >/dev/null; then targets="$targets $program"; fi
done
for target in $targets; do
  cmake --build "$BUILD" -j "$JOBS" --target "$target"
done

cmake -S "$ROOT/tests/windows" -B "$BUILD/checks" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DGROUPER_WIN32_STAGING="$STAGING" -DGROUPER_WERROR=ON >/dev/null
cmake --build "$BUILD/checks" -j "$JOBS" --target plugin_harness windows_plugin_tests msvc_abi_check

echo "windows-build: built $BUILD/bin/K_7091.dll"
