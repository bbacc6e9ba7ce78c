#!/bin/sh
# grouper compare beside its floor, two `grouper group -q` runs (one per release) over the
# same input, timed in alternating turns in one run; prints each turn and the ratio of the
# medians (below 1: the comparison is faster than grouping twice). Every run writes its
# output to a file of the work folder, as a run of either command does, and the file goes
# before the next run.
#
# Usage: benchmarks/compare-speed.sh [BUILD] [REQUESTS] [TURNS] [THREADS]
#   BUILD: the build folder (default build); REQUESTS: generated admitted care requests
#   (default 200000), to which every mode's examples are added; TURNS (default 5); THREADS
#   (default: one per core).
set -eu
build=${1:-build}
requests=${2:-200000}
turns=${3:-5}
threads=${4:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The new release: the sample data with one trigger row's HRG renamed, so that the run has
# changes to write.
cp -r "$here/data/sample" "$work/plain"
sed -i 's/^Renal,RenalMod,HD,RenalFistulaAccess,LD02A,/Renal,RenalMod,HD,RenalFistulaAccess,LD02B,/' \
    "$work/plain/TriggerAndRulesToHrg.csv"
"$bin/grouper-data" encipher "$work/plain" "$work/new" >"$work/encipher.log"
old=$bin/data/sample
"$bin/grouper-synthdata" --apc-requests "$requests" "$here/data/sample" >"$work/in.jsonl"
for i in 1 2 3 4 5 6 7 8 9 10; do cat "$here"/examples/*.jsonl; done >>"$work/in.jsonl"

seconds() {
  start=$(date +%s.%N)
  "$@" >"$work/stdout"
  end=$(date +%s.%N)
  rm -f "$work/out"
  echo "$end - $start" | bc
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

echo "$(wc -l <"$work/in.jsonl") requests, $threads threads, $turns turns"
: >"$work/floor"
: >"$work/compare"
turn=1
while [ "$turn" -le "$turns" ]; do
  a=$(seconds "$bin/grouper" group -q --threads "$threads" --data "$old" "$work/in.jsonl" -o "$work/out")
  b=$(seconds "$bin/grouper" group -q --threads "$threads" --data "$work/new" "$work/in.jsonl" -o "$work/out")
  floor=$(echo "$a + $b" | bc)
  compare=$(seconds "$bin/grouper" compare -q --threads "$threads" --data "$old" --data "$work/new" \
      "$work/in.jsonl" -o "$work/out")
  echo "turn $turn: two group runs $floor s, compare $compare s"
  echo "$floor" >>"$work/floor"
  echo "$compare" >>"$work/compare"
  turn=$((turn + 1))
done
floor=$(median <"$work/floor")
compare=$(median <"$work/compare")
echo "compare over two group runs (medians): $(echo "scale=3; $compare / $floor" | bc)"
