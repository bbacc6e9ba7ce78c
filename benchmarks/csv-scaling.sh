#!/bin/sh
# grouper group of one extract as CSV and as JSON Lines (the same spells) at 1, 2, 4, 8 and
# every core, on the national synthetic data set, timed in alternating turns in one run.
# Prints, from the medians: each thread count's efficiency (rate at N over N times the rate
# at 1), and the CPU time per record of CSV over JSON Lines at each thread count.
#
# Usage: benchmarks/csv-scaling.sh [BUILD] [SPELLS] [TURNS] [WORK] [BEFORE]
#   BUILD: the build folder (default build); SPELLS: admitted care spells (default 700000,
#   about 2M rows); TURNS (default 3); WORK: a folder to keep the data set and extract in,
#   so that a second run (or another build) reuses them (default: a temporary folder);
#   BEFORE: another build folder, timed in the same turns and reported first, so that a
#   change is measured against what it changes on the same loaded machine.
set -eu
build=${1:-build}
spells=${2:-700000}
turns=${3:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "$build/bin" && pwd)
builds="$bin"
[ -n "${5:-}" ] && builds="$(cd "$5/bin" && pwd) $bin"
if [ -n "${4:-}" ]; then
  work=$4
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
cores=$(nproc)

if [ ! -f "$work/in.csv" ]; then
  "$bin/grouper-synthdata" "$work/plain" >/dev/null
  "$bin/grouper-data" encipher "$work/plain" "$work/data" >/dev/null
  "$bin/grouper-synthdata" --requests APC "$spells" "$work/plain" >"$work/in.jsonl"
  # The CSV extract of the same spells, written as scripts/examples-csv.py writes examples.
  python3 - "$here/scripts/examples-csv.py" "$work/in.jsonl" <<'PY'
import importlib.util, pathlib, sys
spec = importlib.util.spec_from_file_location("examples_csv", sys.argv[1])
module = importlib.util.module_from_spec(spec)
spec.loader.exec_module(module)
module.convert(pathlib.Path(sys.argv[2]))
PY
fi

# Wall and CPU (user + system) seconds of one run, on one line. The output goes down a pipe
# that only counts it, as fast as the run writes it.
timed() {
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" -o - | wc -c >"$work/bytes"
  awk '{print $1, $2 + $3}' "$work/time"
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

rows=$(($(wc -l <"$work/in.csv") - 1))
records=$(wc -l <"$work/in.jsonl")
echo "$records spells in $rows CSV rows, $cores cores, $turns turns"
counts="1 2 4 8"
[ "$cores" -gt 8 ] && counts="$counts $cores"
rm -f "$work"/t.*
turn=1
while [ "$turn" -le "$turns" ]; do
  for n in $counts; do
    for b in $builds; do
      tag=$(echo "$b" | cksum | cut -d' ' -f1)
      for format in csv jsonl; do
        timed "$b/grouper" group -q --mode APC --threads "$n" --data "$work/data" \
            "$work/in.$format" >>"$work/t.$tag.$format.$n"
      done
    done
  done
  turn=$((turn + 1))
done
for b in $builds; do
  tag=$(echo "$b" | cksum | cut -d' ' -f1)
  t="$work/t.$tag"
  echo "$b"
  printf '%8s %10s %10s %10s %10s %14s\n' threads csv_s csv_eff jsonl_s jsonl_eff csv_cpu/jsonl
  csv1=$(cut -d' ' -f1 "$t.csv.1" | median)
  jsonl1=$(cut -d' ' -f1 "$t.jsonl.1" | median)
  for n in $counts; do
    csv=$(cut -d' ' -f1 "$t.csv.$n" | median)
    jsonl=$(cut -d' ' -f1 "$t.jsonl.$n" | median)
    csvcpu=$(cut -d' ' -f2 "$t.csv.$n" | median)
    jsonlcpu=$(cut -d' ' -f2 "$t.jsonl.$n" | median)
    printf '%8s %10s %10.2f %10s %10.2f %14.2f\n' "$n" "$csv" "$(echo "$csv1 / ($n * $csv)" | bc -l)" \
        "$jsonl" "$(echo "$jsonl1 / ($n * $jsonl)" | bc -l)" "$(echo "$csvcpu / $jsonlcpu" | bc -l)"
  done
done
