#!/bin/sh
# Counts the instructions and simulated cache misses of admitted care grouping beside the
# protocol floor of the same documents, with callgrind over build/bin/apc_counts: figures
# that are the same from run to run, to judge a change too small for timings on a shared
# machine to show (a few percent). Each LIBRARY (default: the build's own plug-in) is
# swapped in turn into BUILD/bin, so every library is counted by the same driver and floor.
# Usage: scripts/apc-counts.sh [EPISODES] [uniform|skewed] [LIBRARY...]
#   EPISODES per spell, 1 to 87, or 0 for the typical mix (default 5).
#
# Settings from the environment:
#   BUILD=DIR          the build folder (default build)
#   LL_BYTES=N         the simulated last-level cache (default 1048576, one core's L2 here;
#                      8388608 shows what a larger share of L3 keeps)
#   KEEP=DIR           keep each library's callgrind output in DIR, as callgrind.N.out
#                      (N counting the libraries from 1), for callgrind_annotate
#
# Printed for grouping and for the floor, and grouping over floor: instructions (Ir),
# first-level data read misses (D1mr), last-level data read misses (DLmr) and first-level
# instruction misses (I1mr). Then grouping's instructions split by phase, each over the
# floor's: reading the request into records, the mode's grouping, writing the answer, and
# the rest (mostly releasing the records). A phase counts what its function and those it
# calls run. Needs valgrind; takes about a quarter of a minute a library.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
EPISODES=${1:-5}
[ $# -gt 0 ] && shift
DRAW=${1:-uniform}
[ $# -gt 0 ] && shift
BUILD=$(cd "${BUILD:-$ROOT/build}" && pwd)
LL_BYTES=${LL_BYTES:-1048576}
LIB=$BUILD/bin/libK_7091.so
[ -x "$BUILD/bin/apc_counts" ] || { echo "apc-counts: build $BUILD/bin/apc_counts first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "apc-counts: valgrind is not installed" >&2; exit 1; }
# Each run swaps libraries in and out of BUILD/bin: a second run on the same build at the
# same time would count, and leave behind, the other's library.
exec 9>"$BUILD/apc-counts.lock"
flock -n 9 || { echo "apc-counts: another run is counting in $BUILD; wait for it to end" >&2; exit 1; }

WORK=$(mktemp -d)
cp "$LIB" "$WORK/own.so"
restore() { cp "$WORK/own.so" "$LIB"; rm -rf "$WORK"; }
trap restore EXIT INT TERM

count() {  # LABEL N: counts the library now in place, the Nth
  out=$WORK/callgrind.out
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect='*CountedFloor*' --toggle-collect='*CountedGrouping*' \
    --cache-sim=yes --I1=32768,8,64 --D1=32768,8,64 --LL="$LL_BYTES",16,64 \
    "$BUILD/bin/apc_counts" "$EPISODES" "$DRAW" 2>"$WORK/valgrind.log" >"$WORK/run.log" ||
    { cat "$WORK/valgrind.log" "$WORK/run.log" >&2; exit 1; }
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$out" "$KEEP/callgrind.$2.out"; fi
  callgrind_annotate --inclusive=yes --show=Ir,D1mr,DLmr,I1mr "$out" 2>/dev/null |
    awk -v label="$1" -v run="$(cat "$WORK/run.log")" '
      function number(text) { gsub(",", "", text); return text + 0 }
      # A line of the inclusive table: four counts, each with its share, then the function.
      function counts(key) {
        done[key] = 1
        line = $0
        gsub(/\([^)]*\)/, "", line)
        split(line, field, " ")
        ir[key] = number(field[1]); d1[key] = number(field[2])
        ll[key] = number(field[3]); i1[key] = number(field[4])
      }
      function phase(key, pattern) { if (!done[key] && $0 ~ pattern) counts(key) }
      function row(name, key) {
        printf "  %-9s %14d %12d %12d %12d\n", name, ir[key], d1[key], ll[key], i1[key]
      }
      function over(a, b) { return a / (b ? b : 1) }
      {
        phase("f", "CountedFloor"); phase("g", "CountedGrouping")
        phase("parse", "grouper::ParseRequest[(]")
        phase("mode", "grouper::ModeProcessorBase::Process[(]")
        phase("write", "grouper::WriteResponseBody[(]")
      }
      END {
        if (!done["f"] || !done["g"]) { print "apc-counts: no counts for " label > "/dev/stderr"; exit 1 }
        printf "%s: %s\n", label, run
        printf "  %-9s %14s %12s %12s %12s\n", "", "Ir", "D1mr", "DLmr", "I1mr"
        row("grouping", "g"); row("floor", "f")
        printf "  %-9s %14.3f %12.3f %12.3f %12.1f\n", "ratio", over(ir["g"], ir["f"]),
               over(d1["g"], d1["f"]), over(ll["g"], ll["f"]), over(i1["g"], i1["f"])
        rest = ir["g"] - ir["parse"] - ir["mode"] - ir["write"]
        printf "  grouping Ir over floor Ir by phase: read %.3f, group %.3f, write %.3f, rest %.3f\n",
               over(ir["parse"], ir["f"]), over(ir["mode"], ir["f"]), over(ir["write"], ir["f"]),
               over(rest, ir["f"])
      }'
}

echo "spells of $EPISODES episodes (0: the typical mix), codes drawn $DRAW, last level $LL_BYTES bytes"
if [ $# -eq 0 ]; then
  count "$(basename "$LIB")" 1
else
  # Each library is copied aside first, so that one named by the build's own path is
  # counted as it was before the swapping began.
  n=0
  for library in "$@"; do
    n=$((n + 1))
    cp "$library" "$WORK/library-$n.so"
  done
  n=0
  for library in "$@"; do
    n=$((n + 1))
    cp "$WORK/library-$n.so" "$LIB"
    count "$library" "$n"
  done
fi
