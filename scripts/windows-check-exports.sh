#!/bin/sh
# Lists what the cross-built plug-in exports and imports (objdump -p) and fails on any
# difference from the committed lists in tests/windows/expected/:
#   K_7091.exports  the twelve C functions under their undecorated names and IProcessor's
#                   members (g++ names)
#   K_7091.imports  the DLLs it needs at load time: only those Windows itself ships
# Usage: scripts/windows-check-exports.sh [path/to/K_7091.dll]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DLL=${1:-$ROOT/build-win32/bin/K_7091.dll}
EXPECTED=$ROOT/tests/windows/expected
OBJDUMP=${OBJDUMP:-i686-w64-mingw32-objdump}

if [ ! -f "$DLL" ]; then
  echo "windows-check-exports: $DLL does not exist; run scripts/windows-build.sh first" >&2
  exit 1
fi
if ! command -v "$OBJDUMP" >/dev/null 2>&1; then
  echo "windows-check-exports: $OBJDUMP is missing (Debian package binutils-mingw-w64-i686)" >&2
  exit 1
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$OBJDUMP" -p "$DLL" >"$WORK/headers"

# The export names follow the "[Ordinal/Name Pointer] Table" heading, one "[ n] name" a line.
awk '/^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
     names && /^[ \t]*\[ *[0-9]+\] / { sub(/^[ \t]*\[ *[0-9]+\] /, ""); print; next }
     names { names = 0 }' "$WORK/headers" | LC_ALL=C sort >"$WORK/exports"
sed -n 's/^[ \t]*DLL Name: //p' "$WORK/headers" | LC_ALL=C sort -u >"$WORK/imports"

status=0
for kind in exports imports; do
  if ! LC_ALL=C sort "$EXPECTED/K_7091.$kind" | diff -u --label "expected $kind" --label "$kind of $DLL" - "$WORK/$kind"; then
    echo "windows-check-exports: the $kind of $DLL differ from tests/windows/expected/K_7091.$kind" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "windows-check-exports: $(wc -l <"$WORK/exports") exports and $(wc -l <"$WORK/imports") imported DLLs as expected"
exit "$status"
