#!/bin/sh
# Lists what the cross-built programs export and import (objdump -p) and fails on any
# difference from the committed lists in tests/windows/expected/:
#   K_7091.exports  the C functions under their undecorated names and IProcessor's
#                   members, under the names of g++ and under those of Microsoft's compiler
#   K_7091.imports  the DLLs the plug-in needs at load time: only those Windows ships
#   grouper.imports the same for the host, grouper.exe, when it has been built
# Usage: scripts/windows-check-exports.sh [BUILD_DIR]   (default: build-win32)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$ROOT/build-win32}/bin
EXPECTED=$ROOT/tests/windows/expected
OBJDUMP=${OBJDUMP:-i686-w64-mingw32-objdump}

fail() { echo "windows-check-exports: $*" >&2; exit 1; }
[ -f "$BIN/K_7091.dll" ] || fail "$BIN/K_7091.dll does not exist; run scripts/windows-build.sh first"
command -v "$OBJDUMP" >/dev/null 2>&1 || fail "$OBJDUMP is missing (Debian package binutils-mingw-w64-i686)"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The export names follow the "[Ordinal/Name Pointer] Table" heading, one "[ n] name" a line.
exports_of() {
  "$OBJDUMP" -p "$1" | awk '
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && /^[ \t]*\[ *[0-9]+\] / { sub(/^[ \t]*\[ *[0-9]+\] /, ""); print; next }
    names { names = 0 }' | LC_ALL=C sort
}
imports_of() { "$OBJDUMP" -p "$1" | sed -n 's/^[ \t]*DLL Name: //p' | LC_ALL=C sort -u; }

status=0
check() {  # exports|imports, program, expected list
  case "$1" in
    exports) exports_of "$2" ;;
    imports) imports_of "$2" ;;
  esac >"$WORK/actual"
  if LC_ALL=C sort "$3" | diff -u --label "expected $1" --label "$1 of $2" - "$WORK/actual"; then
    echo "windows-check-exports: $(basename "$2"): $(wc -l <"$WORK/actual") $1 as expected"
  else
    echo "windows-check-exports: the $1 of $2 differ from $3" >&2
    status=1
  fi
}

check exports "$BIN/K_7091.dll" "$EXPECTED/K_7091.exports"
check imports "$BIN/K_7091.dll" "$EXPECTED/K_7091.imports"
if [ -f "$BIN/grouper.exe" ]; then
  check imports "$BIN/grouper.exe" "$EXPECTED/grouper.imports"
fi
exit "$status"
