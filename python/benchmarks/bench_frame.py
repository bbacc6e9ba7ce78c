"""group_frame against `grouper group` on the same rows, at the same threads, in one run.

    GROUPER_PLUGIN=build/bin/libK_7091.so /usr/bin/python3 python/benchmarks/bench_frame.py \
        [--host build/bin/grouper] [--rows 200000] [--threads 1,4,15] [--modes nrd,apc]

The rows are the mode's examples repeated, each copy its own spell (APC's spells keep their
episodes). The host groups them as CSV (`grouper group --mode M --threads N -q rows.csv -o
out.csv`), its start and data preparation, timed on a one-row file, taken off; group_frame
groups the same rows, read with k7091.read_csv, in this process. Each figure is the best of
--rounds. The peak memory of group_frame is measured in a process of its own, as the rise
of its peak resident size over what reading the frame left, against the deep sizes of the
input and output frames.
"""

import argparse
import json
import os
import resource
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import k7091  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]


def example_rows(mode, count):
    """At least `count` rows of the mode's examples, one row per episode, lists numbered."""
    import pandas
    requests = [json.loads(line) for line in
                (ROOT / "examples" / f"{mode}.jsonl").read_text().splitlines() if line.strip()]
    rows = []
    copy = 0
    while len(rows) < count:
        for request in requests:
            for number, episode in enumerate(request["Spell"]["Episodes"]):
                row = {"SpellId": f'{request["Spell"].get("Id", "S")}-{copy}'}
                for field, value in episode.items():
                    if isinstance(value, list):
                        row.update({f"{field}_{i + 1}": code for i, code in enumerate(value)})
                    else:
                        row[field] = value
                row.setdefault("Id", str(number + 1))
                rows.append(row)
        copy += 1
    return pandas.DataFrame(rows[:count]).fillna("")


def host_seconds(host, data, mode, path, threads, out):
    start = time.perf_counter()
    subprocess.run([host, "group", "--data", data, "--mode", mode, "--threads", str(threads),
                    "-q", str(path), "-o", str(out)], check=True)
    return time.perf_counter() - start


MEMORY_PROBE = """
import resource, sys, k7091
frame = k7091.read_csv(sys.argv[1])
grouper = k7091.Grouper(data=sys.argv[2])
grouper.group_frame(frame.iloc[:10], sys.argv[3])
before = int(open("/proc/self/statm").read().split()[1]) * resource.getpagesize() // 1024
result = grouper.group_frame(frame, sys.argv[3], threads=int(sys.argv[4]))
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
frames = frame.memory_usage(deep=True).sum() + result.memory_usage(deep=True).sum()
print((peak - before) * 1024 / frames)
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default=str(ROOT / "build" / "bin" / "grouper"))
    parser.add_argument("--data", default=os.environ.get("GROUPER_DATA"))
    parser.add_argument("--rows", type=int, default=200000)
    parser.add_argument("--threads", default="1,4,15")
    parser.add_argument("--modes", default="nrd,apc")
    parser.add_argument("--rounds", type=int, default=3)
    options = parser.parse_args()
    grouper = k7091.Grouper(data=options.data)
    data = grouper.data
    threads = [int(n) for n in options.threads.split(",")]
    print(f"{'mode':5} {'threads':>7} {'host rows/s':>12} {'frame rows/s':>13} {'ratio':>6}")
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        for mode in options.modes.split(","):
            frame = example_rows(mode, options.rows)
            path, one = folder / f"{mode}.csv", folder / f"{mode}-1.csv"
            frame.to_csv(path, index=False)
            frame.iloc[:1].to_csv(one, index=False)
            read = k7091.read_csv(path)
            for count in threads:
                host, ours = [], []
                for _ in range(options.rounds):
                    start_up = host_seconds(options.host, data, mode, one, count,
                                            folder / "out1.csv")
                    host.append(host_seconds(options.host, data, mode, path, count,
                                             folder / "out.csv") - start_up)
                    start = time.perf_counter()
                    grouper.group_frame(read, mode, threads=count)
                    ours.append(time.perf_counter() - start)
                host_rate, our_rate = len(frame) / min(host), len(frame) / min(ours)
                print(f"{mode:5} {count:7} {host_rate:12,.0f} {our_rate:13,.0f} "
                      f"{our_rate / host_rate:6.2f}", flush=True)
            probe = subprocess.run([sys.executable, "-c", MEMORY_PROBE, str(path), data, mode,
                                    str(threads[-1])], capture_output=True, text=True,
                                   check=True, env=dict(os.environ, PYTHONPATH=str(ROOT / "python")))
            print(f"{mode}: group_frame's peak memory over the input and output frames: "
                  f"{float(probe.stdout):.2f}", flush=True)


if __name__ == "__main__":
    main()
