#!/bin/sh
# The soak run: COUNT requests (default ten million) of every mode through
# "grouper group" on the sample data, once on every processor core and once on one thread.
# Half the requests are the documented examples of all seven modes, repeated; the other
# half, interleaved with them, are generated admitted care spells over the sample data's
# codes (grouper-synthdata --apc-requests), every one different. During each run the
# resident memory of the grouper is sampled every SAMPLE seconds (default 2); after the
# runs the script shows the throughput of each, the samples, and whether the two runs gave
# identical answers (SHA-256 of each run's whole output, hashed after the runs so that the
# hashing does not slow them). Exits 1 when the answers differ.
# Too long for CI; its files go to build-soak/ (the input is about 4 GB at the default
# count and is kept for the next run of the same count; the answers are removed).
# Usage: scripts/soak.sh [COUNT] [SAMPLE]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
COUNT=${1:-10000000}
SAMPLE=${2:-2}
BUILD="$ROOT/build"
SOAK="$ROOT/build-soak"
CORES=$(nproc)

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$CORES" --target grouper grouper-synthdata sample_data >/dev/null
GROUPER="$BUILD/bin/grouper"

mkdir -p "$SOAK"
INPUT="$SOAK/requests.jsonl"
cat "$ROOT"/examples/*.jsonl >"$SOAK/examples.jsonl"
if [ -f "$INPUT" ] && [ "$(cat "$SOAK/requests.count" 2>/dev/null)" = "$COUNT" ] &&
   cmp -s "$SOAK/examples.jsonl" "$SOAK/examples.jsonl.used"; then
  echo "soak: reusing the $COUNT requests of $INPUT"
else
  echo "soak: writing $COUNT requests to $INPUT"
  rm -f "$SOAK/requests.count"
  "$BUILD/bin/grouper-synthdata" --apc-requests $(( (COUNT + 1) / 2 )) "$ROOT/data/sample" |
    awk -v examples="$SOAK/examples.jsonl" -v count="$COUNT" '
      BEGIN { while ((getline line < examples) > 0) example[n++] = line }
      { print; if (++written == count) exit
        print example[(NR - 1) % n]; if (++written == count) exit }' >"$INPUT"
  cp "$SOAK/examples.jsonl" "$SOAK/examples.jsonl.used"
  echo "$COUNT" >"$SOAK/requests.count"
fi

# Groups the input on $1 threads; the answers go to answers.$1.jsonl, the grouper's
# summary to summary.$1 and the resident memory samples ("seconds kB") to rss.$1.
run() {
  threads=$1
  answers="$SOAK/answers.$threads.jsonl"
  "$GROUPER" group --threads "$threads" "$INPUT" -o "$answers" 2>"$SOAK/stderr.$threads" &
  grouper=$!
  : >"$SOAK/rss.$threads"
  start=$(date +%s)
  while kill -0 "$grouper" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$grouper/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(( $(date +%s) - start )) $rss" >>"$SOAK/rss.$threads"
    sleep "$SAMPLE"
  done
  status=0
  wait "$grouper" || status=$?
  tr '\r' '\n' <"$SOAK/stderr.$threads" | grep 'records in' >"$SOAK/summary.$threads" || true
  if [ "$status" -gt 1 ]; then
    echo "soak: grouper on $threads threads failed (exit $status):" >&2
    cat "$SOAK/stderr.$threads" >&2
    exit 2
  fi
}

# The samples of rss.$1 in MB, at most 20 of them evenly spread, and the spread after the
# first tenth of the run.
show_rss() {
  awk -v threads="$1" '
    { t[NR] = $1; kb[NR] = $2 }
    END {
      if (NR == 0) { print "  no samples"; exit }
      step = NR > 20 ? int((NR + 19) / 20) : 1
      line = "  RSS (MB) at seconds:"
      for (i = 1; i <= NR; i += step) line = line sprintf(" %d:%.0f", t[i], kb[i] / 1024)
      print line
      low = ""; high = 0
      for (i = int(NR / 10) + 1; i <= NR; ++i) {
        if (low == "" || kb[i] < low) low = kb[i]
        if (kb[i] > high) high = kb[i]
      }
      printf "  after warm-up (samples %d..%d): %.1f to %.1f MB\n", int(NR / 10) + 1, NR,
             low / 1024, high / 1024
    }' "$SOAK/rss.$1"
}

echo "soak: grouping on $CORES threads"
run "$CORES"
echo "soak: grouping on 1 thread"
run 1

echo "soak: hashing the answers"
for threads in "$CORES" 1; do
  sha256sum "$SOAK/answers.$threads.jsonl" | cut -d' ' -f1 >"$SOAK/hash.$threads" &
done
wait
rm -f "$SOAK/answers.$CORES.jsonl" "$SOAK/answers.1.jsonl"

for threads in "$CORES" 1; do
  echo "soak: $threads thread(s): $(sed 's/^grouper: //' "$SOAK/summary.$threads")"
  show_rss "$threads"
done
if [ "$(cat "$SOAK/hash.$CORES")" = "$(cat "$SOAK/hash.1")" ]; then
  echo "soak: identical answers on $CORES threads and on 1 (sha256 $(cat "$SOAK/hash.1"))"
else
  echo "soak: the answers DIFFER: $CORES threads $(cat "$SOAK/hash.$CORES"), 1 thread $(cat "$SOAK/hash.1")" >&2
  exit 1
fi
