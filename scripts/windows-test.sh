#!/bin/sh
# The Windows checks: cross-builds K_7091.dll, checks its exports and imports, and runs it
# under Wine, quietly and offline, in a fresh Wine prefix inside the build folder:
#   1. the GoogleTest checks of the DLL as a Windows host loads it (windows_plugin_tests);
#   2. IProcessor called as code from Microsoft's compiler calls it (msvc_abi_check): its
#      members under that compiler's names, and every example request through the virtual
#      table, byte-identical to the C exports' answers;
#   3. the plug-in prepared on the sample data and grouping every example request, once
#      natively on Linux and once under Wine, with the same harness: the schema and every
#      answer must be byte-identical;
#   4. the same comparison through the command-line host, grouper and grouper.exe, and
#      grouper.exe serve, which this build lacks, refused in one sentence;
#   5. the data tool: grouper-data.exe enciphers the sample data byte-identically to the
#      Linux tool, and its check passes.
# The sample data is enciphered by the Linux comparison build (build-winlinux). Needs the
# packages of scripts/windows-build.sh plus wine and wine32:i386.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WIN=$ROOT/build-win32
LINUX=$ROOT/build-winlinux
JOBS=${JOBS:-$(nproc)}
WINE_TIMEOUT=${WINE_TIMEOUT:-300}

fail() { echo "windows-test: $*" >&2; exit 1; }
command -v wine >/dev/null 2>&1 || fail "wine is missing (Debian packages wine and wine32:i386)"

echo "windows-test: cross build"
"$ROOT/scripts/windows-build.sh"
"$ROOT/scripts/windows-check-exports.sh" "$WIN"

echo "windows-test: Linux build for comparison"
cmake -S "$ROOT" -B "$LINUX" -DGROUPER_WERROR=ON -DGROUPER_BUILD_TESTS=OFF \
  -DGROUPER_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$LINUX" -j "$JOBS" >/dev/null
cmake -S "$ROOT/tests/windows" -B "$LINUX/checks" -DGROUPER_WERROR=ON >/dev/null
cmake --build "$LINUX/checks" -j "$JOBS" --target plugin_harness >/dev/null
DATA=$LINUX/bin/data/sample
[ -f "$DATA/ValidationLists.csv.enc" ] || fail "the Linux build wrote no sample data into $DATA"

# Wine: no display, no debug output, no Mono or Gecko installers (and so no downloads), and
# no menu entries or file associations written into the home folder.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$WIN/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WORK=$WIN/windows-test
rm -rf "$WINEPREFIX" "$WORK"
mkdir -p "$WORK/linux" "$WORK/windows"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if ! timeout "$WINE_TIMEOUT" wineboot --init >"$WORK/wineboot.log" 2>&1; then
  cat "$WORK/wineboot.log" >&2
  fail "wineboot could not set up the Wine prefix $WINEPREFIX"
fi

# Wine maps drive Z: to the root folder; a host gives the data folder with a trailing
# backslash.
windows_path() { printf 'Z:%s' "$1" | sed 's|/|\\|g'; }
run_wine() { timeout "$WINE_TIMEOUT" wine "$@"; }

echo "windows-test: GoogleTest checks under Wine"
run_wine "$WIN/checks/bin/windows_plugin_tests.exe" --gtest_brief=1 \
  --plugin="$(windows_path "$WIN/bin/K_7091.dll")" --data="$(windows_path "$DATA")\\" \
  --examples="$(windows_path "$ROOT/examples")"

# Compares two folders of answers file by file; names the first differing line.
compare_answers() {  # label, linux folder, windows folder
  status=0
  for expected in "$2"/*; do
    name=$(basename "$expected")
    if [ ! -f "$3/$name" ]; then
      echo "windows-test: $1: the Windows build wrote no $name" >&2; status=1
    elif ! cmp -s "$expected" "$3/$name"; then
      line=$(cmp "$expected" "$3/$name" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p')
      echo "windows-test: $1: $name differs from the Linux build's, first at line ${line:-?}:" >&2
      diff "$expected" "$3/$name" | head -4 >&2
      status=1
    fi
  done
  return "$status"
}

set -- "$ROOT"/examples/*.jsonl
[ -f "$1" ] || fail "no example requests in $ROOT/examples"
windows_examples=""
for file in "$@"; do windows_examples="$windows_examples $(windows_path "$file")"; done

echo "windows-test: IProcessor called as Microsoft's compiler calls it, under Wine"
# shellcheck disable=SC2086  # the converted paths hold no blanks
run_wine "$WIN/checks/bin/msvc_abi_check.exe" "$(windows_path "$WIN/bin/K_7091.dll")" \
  "$(windows_path "$DATA")\\" $windows_examples

echo "windows-test: grouping $# example files on Linux and under Wine"
"$LINUX/checks/bin/plugin_harness" "$LINUX/bin/libK_7091.so" "$DATA/" "$WORK/linux" "$@"
# shellcheck disable=SC2086  # the converted paths hold no blanks
run_wine "$WIN/checks/bin/plugin_harness.exe" "$(windows_path "$WIN/bin/K_7091.dll")" \
  "$(windows_path "$DATA")\\" "$(windows_path "$WORK/windows")" $windows_examples
compare_answers "plug-in" "$WORK/linux" "$WORK/windows"
echo "windows-test: $(cat "$WORK/linux"/*.out | wc -l) answers and the schema are byte-identical"

# The host: the same examples through grouper and grouper.exe, as JSON Lines and as CSV.
# grouper.exe finds the plug-in and the sample data beside itself, as in a Windows
# installation, so the data is copied into build-win32/bin/data/sample/ first.
if [ -f "$WIN/bin/grouper.exe" ]; then
  echo "windows-test: grouping $# example files with grouper on Linux and grouper.exe under Wine"
  rm -rf "$WIN/bin/data"
  mkdir -p "$WIN/bin/data"
  cp -R "$DATA" "$WIN/bin/data/sample"
  mkdir -p "$WORK/host-linux" "$WORK/host-windows"
  "$LINUX/bin/grouper" schema --data "$DATA" -o "$WORK/host-linux/schema.json"
  run_wine "$WIN/bin/grouper.exe" schema -o "$(windows_path "$WORK/host-windows/schema.json")"
  for file in "$@"; do
    name=$(basename "$file" .jsonl)
    # CSV output needs the mode; the example files are named after theirs (nrd.jsonl).
    mode=$(echo "$name" | tr '[:lower:]' '[:upper:]')
    case "$mode" in
      APC|NAC|EM|ACC|NCC|PCC|NRD) formats="jsonl csv" ;;
      *) formats=jsonl ;;
    esac
    for format in $formats; do
      options="-q --threads 2 --output-format $format"
      [ "$format" = csv ] && options="$options --mode $mode"
      # shellcheck disable=SC2086  # the options hold no blanks
      "$LINUX/bin/grouper" group $options --data "$DATA" -o "$WORK/host-linux/$name.$format" "$file"
      # shellcheck disable=SC2086
      run_wine "$WIN/bin/grouper.exe" group $options \
        -o "$(windows_path "$WORK/host-windows/$name.$format")" "$(windows_path "$file")"
    done
  done
  compare_answers "host" "$WORK/host-linux" "$WORK/host-windows"
  echo "windows-test: the host's $(find "$WORK/host-linux" -type f | wc -l) output files are byte-identical"

  # A command this build does not have is named in one sentence, with the usage status.
  echo "windows-test: grouper.exe serve says in one sentence that this build has no serve"
  status=0
  run_wine "$WIN/bin/grouper.exe" serve --port 28394 >"$WORK/serve.out" 2>"$WORK/serve.err" ||
    status=$?
  expected="grouper: the Windows build of grouper has no serve command (the grouping service runs on Linux)"
  [ "$status" -eq 2 ] || fail "grouper.exe serve exited with $status, not 2"
  [ "$(tr -d '\r' <"$WORK/serve.err")" = "$expected" ] ||
    { cat "$WORK/serve.err" >&2; fail "grouper.exe serve did not say that this build has no serve"; }
  [ ! -s "$WORK/serve.out" ] || fail "grouper.exe serve wrote to standard output"
fi

# The data tool: grouper-data.exe enciphers the sample data into the very bytes that the
# Linux tool wrote, and checks them.
if [ -f "$WIN/bin/grouper-data.exe" ]; then
  echo "windows-test: enciphering and checking the sample data with grouper-data.exe under Wine"
  mkdir -p "$WORK/data-windows"
  run_wine "$WIN/bin/grouper-data.exe" encipher "$(windows_path "$ROOT/data/sample")" \
    "$(windows_path "$WORK/data-windows")" >"$WORK/encipher.log"
  compare_answers "data tool" "$DATA" "$WORK/data-windows"
  if ! run_wine "$WIN/bin/grouper-data.exe" check "$(windows_path "$WORK/data-windows")" \
      >"$WORK/check.log" 2>&1; then
    cat "$WORK/check.log" >&2
    fail "grouper-data.exe check failed on the data it enciphered"
  fi
fi

echo "windows-test: all Windows checks passed"
