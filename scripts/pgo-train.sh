#!/bin/sh
# The training run of the profile-guided build: what the optimised plug-in and host are
# tuned for. It loads the synthetic national-scale data set and groups generated admitted
# care spells of every length with both draws of codes (apc_counts), and groups every
# example file of every mode through `grouper group`, as CSV and JSON Lines, with and
# without the trace, on one thread and on several, so that the host's readers and writers
# are trained too.
# Usage: scripts/pgo-train.sh BUILD   (a build configured with -DGROUPER_PGO=generate)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:?usage: pgo-train.sh BUILD}" && pwd)
BIN=$BUILD/bin
for program in grouper apc_counts; do
  [ -x "$BIN/$program" ] || { echo "pgo-train: $BIN/$program is missing" >&2; exit 1; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

for episodes in 0 1 5 87; do
  for draw in uniform skewed; do
    "$BIN/apc_counts" "$episodes" "$draw" >/dev/null
  done
done

# Each example file repeated, so that the batch run's threads have work to share.
for example in "$ROOT"/examples/*.jsonl; do
  name=$(basename "$example" .jsonl)
  mode=$(echo "$name" | tr 'a-z' 'A-Z')
  for copy in 1 2 3 4 5 6 7 8; do cat "$example"; done >"$WORK/$name.jsonl"
  csv=$ROOT/examples/$name.csv
  { cat "$csv"; for copy in 2 3 4 5 6 7 8; do tail -n +2 "$csv"; done; } >"$WORK/$name.csv"
  for threads in 1 4; do
    "$BIN/grouper" group -q --threads "$threads" "$WORK/$name.jsonl" -o "$WORK/out.jsonl"
    "$BIN/grouper" group -q --threads "$threads" --mode "$mode" "$WORK/$name.csv" -o "$WORK/out.csv"
    "$BIN/grouper" group -q --threads "$threads" --mode "$mode" "$WORK/$name.csv" -o "$WORK/out.jsonl"
  done
  "$BIN/grouper" group -q --trace "$WORK/$name.jsonl" -o "$WORK/out.jsonl"
  "$BIN/grouper" group -q --trace --mode "$mode" "$WORK/$name.csv" -o "$WORK/out.csv"
done
"$BIN/grouper" check >/dev/null
echo "pgo-train: trained $BUILD"
