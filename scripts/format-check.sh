#!/bin/sh
# Fails when a C++ file of the project differs from what .clang-format makes of it; with
# --fix, formats them in place instead.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
# Tracked files and new ones not yet added, so that a fix before `git add` covers both.
FILES=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  echo "$FILES" | xargs clang-format -i
  exit 0
fi
if ! echo "$FILES" | xargs clang-format --dry-run -Werror >/dev/null 2>&1; then
  echo "format-check: these files need scripts/format-check.sh --fix:" >&2
  for f in $FILES; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "  $f" >&2
  done
  exit 1
fi
echo "format-check: every C++ file is formatted"
