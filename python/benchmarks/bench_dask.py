"""Throughput of group_dask on one worker process (and on several) against `grouper group`
on the same rows, in one run on the same machine.

    GROUPER_PLUGIN=build/bin/libK_7091.so /usr/bin/python3 python/benchmarks/bench_dask.py \
        [--host build/bin/grouper] [--rows 100000] [--workers 1,4]

The rows are the renal examples repeated, one spell each. The host groups them as CSV with
one thread (`grouper group --mode NRD --threads 1 -q rows.csv -o /dev/null`, its start and
data preparation, timed on a one-row file, taken off); group_frame groups them in this
process; group_dask groups them on a LocalCluster of N single-threaded worker processes,
from data already held by the workers to results left on the workers.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import k7091  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]


def renal_rows(count):
    import pandas
    requests = [json.loads(line) for line in
                (ROOT / "examples" / "nrd.jsonl").read_text().splitlines() if line.strip()]
    rows = []
    for number in range(count):
        request = requests[number % len(requests)]
        row = dict(request["Spell"]["Episodes"][0])
        row["SpellId"] = f"S{number}"
        rows.append(row)
    return pandas.DataFrame(rows)[["SpellId", "Id", "RenalMod", "RenalSite", "RenalAccess",
                                   "HCV", "HBV", "HIV", "Age"]]


def host_seconds(host, data, path):
    start = time.perf_counter()
    subprocess.run([host, "group", "--data", data, "--mode", "NRD", "--threads", "1", "-q",
                    str(path), "-o", os.devnull], check=True)
    return time.perf_counter() - start


def dask_seconds(frame, workers, plugin, data, partitions):
    import dask.dataframe as dd
    from distributed import Client, LocalCluster, wait
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        ddf = dd.from_pandas(frame, npartitions=partitions, sort=False).persist()
        wait(ddf)
        # A first small run prepares the plug-in on every worker.
        wait(k7091.group_dask(ddf.partitions[:workers], "NRD", data=data, plugin=plugin,
                              aligned=True).persist())
        start = time.perf_counter()
        wait(k7091.group_dask(ddf, "NRD", data=data, plugin=plugin).persist())
        return time.perf_counter() - start, client


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default=str(ROOT / "build" / "bin" / "grouper"))
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--workers", default="1,4")
    arguments = parser.parse_args()

    grouper = k7091.Grouper()
    frame = renal_rows(arguments.rows)
    rates = {}
    with tempfile.TemporaryDirectory() as folder:
        rows_csv, one_csv = Path(folder) / "rows.csv", Path(folder) / "one.csv"
        frame.to_csv(rows_csv, index=False)
        frame.iloc[:1].to_csv(one_csv, index=False)
        fixed = min(host_seconds(arguments.host, grouper.data, one_csv) for _ in range(3))
        seconds = min(host_seconds(arguments.host, grouper.data, rows_csv) for _ in range(3))
        rates["grouper group, 1 thread"] = len(frame) / max(seconds - fixed, 1e-9)

    start = time.perf_counter()
    grouper.group_frame(frame, "NRD", threads=1)
    rates["group_frame, 1 thread"] = len(frame) / (time.perf_counter() - start)
    plugin, data = grouper.plugin_path, grouper.data
    grouper.close()

    for workers in [int(n) for n in arguments.workers.split(",")]:
        seconds, _ = dask_seconds(frame, workers, plugin, data, partitions=8 * workers)
        rates[f"group_dask, {workers} worker(s)"] = len(frame) / seconds

    print(f"{len(frame)} renal rows, {os.cpu_count()} processors")
    for name, rate in rates.items():
        print(f"  {name:28} {rate:12,.0f} rows/s")
    host = rates["grouper group, 1 thread"]
    for name, rate in rates.items():
        if name.startswith("group_"):
            print(f"{name} / grouper group 1 thread: {rate / host:.2f}")


if __name__ == "__main__":
    main()
