"""Throughput of the Python binding against the plug-in's bare C calls and the grouper host,
all on the same requests in one run.

    GROUPER_PLUGIN=build/bin/libK_7091.so /usr/bin/python3 python/benchmarks/bench_group_many.py \
        [--host build/bin/grouper] [--records 50000] [--threads 1,2,4,8] [--modes nrd,acc,em]

Prints records a second for:
  bare C      CS_Process called through ctypes on requests already encoded, answers not read
  group_many  dicts in, dicts out (JSON encoding and decoding included), on N native threads
  ... text    JSON texts in, JSON texts out (decode=False): the binding's own cost
  host        `grouper group --threads N -q` on the same requests as JSON Lines, its fixed cost
              (start and data preparation, timed on a one-record input) taken off
and the ratios: host (1 thread) over group_many (1 thread), and group_many's scaling.
"""

import argparse
import ctypes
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


def read_requests(modes, records):
    lines = []
    for mode in modes:
        text = (ROOT / "examples" / f"{mode}.jsonl").read_text()
        lines += [line for line in text.splitlines() if line.strip()]
    repeated = (lines * (records // len(lines) + 1))[:records]
    return repeated


def best_of(runs, work):
    """The shortest of `runs` timings of work()."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def bare_calls(grouper, encoded):
    process = grouper._plugin.library.CS_Process
    size = 1 << 16
    buffer = ctypes.create_string_buffer(size)
    for request in encoded:
        process(0, request, buffer, size)


def host_seconds(host, data, path, threads):
    command = [host, "group", "--data", data, "--threads", str(threads), "-q", str(path),
               "-o", os.devnull]
    start = time.perf_counter()
    subprocess.run(command, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default=str(ROOT / "build" / "bin" / "grouper"))
    parser.add_argument("--records", type=int, default=50000)
    parser.add_argument("--threads", default="1,2,4,8")
    parser.add_argument("--modes", default="nrd,acc,em",
                        help="the example files to take requests from, e.g. apc")
    parser.add_argument("--runs", type=int, default=3)
    arguments = parser.parse_args()
    threads = [int(n) for n in arguments.threads.split(",")]

    grouper = k7091.Grouper()
    lines = read_requests(arguments.modes.split(","), arguments.records)
    requests = [json.loads(line) for line in lines]
    encoded = [line.encode() for line in lines]
    count = len(requests)
    rates = {}

    rates["bare C, 1 thread"] = count / best_of(arguments.runs, lambda: bare_calls(grouper,
                                                                                  encoded))
    for n in threads:
        rates[f"group_many, {n} threads"] = count / best_of(
            arguments.runs, lambda: grouper.group_many(requests, threads=n))
    for n in threads:
        rates[f"group_many text, {n} threads"] = count / best_of(
            arguments.runs, lambda: grouper.group_many(lines, threads=n, decode=False))

    with tempfile.TemporaryDirectory() as folder:
        whole = Path(folder) / "requests.jsonl"
        whole.write_text("\n".join(lines) + "\n")
        one = Path(folder) / "one.jsonl"
        one.write_text(lines[0] + "\n")
        fixed = min(host_seconds(arguments.host, grouper.data, one, 1)
                    for _ in range(arguments.runs))
        for n in threads:
            seconds = min(host_seconds(arguments.host, grouper.data, whole, n)
                          for _ in range(arguments.runs))
            rates[f"host, {n} threads"] = count / max(seconds - fixed, 1e-9)

    print(f"{count} requests of {arguments.modes}, best of {arguments.runs} runs, "
          f"{os.cpu_count()} processors")
    for name, rate in rates.items():
        print(f"  {name:24} {rate:12,.0f} records/s")
    single = rates["group_many, 1 threads"]
    print(f"host 1 thread / group_many 1 thread: {rates['host, 1 threads'] / single:.2f} "
          f"(target at most 1.5)")
    text = rates["group_many text, 1 threads"]
    print(f"host 1 thread / group_many text 1 thread: {rates['host, 1 threads'] / text:.2f}")
    print(f"bare C / group_many, 1 thread: {rates['bare C, 1 thread'] / single:.2f}; "
          f"text: {rates['bare C, 1 thread'] / text:.2f}")
    for n in threads[1:]:
        print(f"scaling at {n} threads: group_many "
              f"{rates[f'group_many, {n} threads'] / single:.2f}x; text "
              f"{rates[f'group_many text, {n} threads'] / text:.2f}x; host "
              f"{rates[f'host, {n} threads'] / rates['host, 1 threads']:.2f}x")


if __name__ == "__main__":
    main()
