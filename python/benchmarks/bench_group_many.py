"""Throughput of the Python binding against the plug-in's bare C calls and the grouper host,
all on the same requests in one run.

    GROUPER_PLUGIN=build/bin/libK_7091.so /usr/bin/python3 python/benchmarks/bench_group_many.py \
        [--host build/bin/grouper] [--records 50000] [--threads 1,2,4,8] [--modes nrd,acc,em]

Prints records a second for:
  bare C        CS_Process called through ctypes on requests already encoded, answers not read
  bare batch    CS_ProcessBatch on the requests already written as blocks, answers not read
  group_many    dicts in, dicts out (JSON encoding and decoding included), N native threads
  ... text      JSON texts in, JSON texts out (decode=False): the binding's own cost
  ... singly    the same through the path for a plug-in without the batch call (1 thread)
  host          `grouper group --threads N -q` on the same requests as JSON Lines, its fixed cost
                (start and data preparation, timed on a one-record input) taken off
and the ratios: the host's one-thread rate over group_many's at each thread count (the
target: at most 1.5), the host's N-thread rate over group_many's, and the scaling of each
from one thread to N.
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


def bare_batches(grouper, blocks, threads):
    batch = grouper._plugin.raw_batch
    size = max(4 * len(block) for block in blocks) + (1 << 16)
    buffer = ctypes.create_string_buffer(size)
    for block in blocks:
        batch(block, len(block), threads, buffer, size)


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
    if grouper._batch is None:
        sys.exit("this plug-in has no CS_ProcessBatch; build the current one")
    lines = read_requests(arguments.modes.split(","), arguments.records)
    requests = [json.loads(line) for line in lines]
    encoded = [line.encode() for line in lines]
    block = k7091.grouper._BLOCK
    blocks = [b"\0".join(encoded[i:i + block]) + b"\0" for i in range(0, len(encoded), block)]
    count = len(requests)
    rates = {}

    def measure(name, work):
        rates[name] = count / best_of(arguments.runs, work)

    measure("bare C, 1", lambda: bare_calls(grouper, encoded))
    for n in threads:
        measure(f"bare batch, {n}", lambda: bare_batches(grouper, blocks, n))
    for n in threads:
        measure(f"text, {n}", lambda: grouper.group_many(lines, threads=n, decode=False))
    for n in threads:
        measure(f"dicts, {n}", lambda: grouper.group_many(requests, threads=n))
    batch, grouper._batch = grouper._batch, None  # as a plug-in without the batch call
    measure("text singly, 1", lambda: grouper.group_many(lines, threads=1, decode=False))
    measure("dicts singly, 1", lambda: grouper.group_many(requests, threads=1))
    grouper._batch = batch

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
            rates[f"host, {n}"] = count / max(seconds - fixed, 1e-9)

    print(f"{count} requests of {arguments.modes}, best of {arguments.runs} runs, "
          f"{os.cpu_count()} processors; records a second")
    rows = [("bare CS_Process calls", "bare C"), ("bare CS_ProcessBatch calls", "bare batch"),
            ("grouper group --threads N", "host"), ("group_many, JSON texts", "text"),
            ("group_many, dicts", "dicts"), ("group_many texts, per request", "text singly"),
            ("group_many dicts, per request", "dicts singly")]
    print(f"  {'threads':32}" + "".join(f"{n:>11}" for n in threads))
    for title, key in rows:
        cells = [f"{rates[f'{key}, {n}']:11,.0f}" if f"{key}, {n}" in rates else " " * 11
                 for n in threads]
        print(f"  {title:32}" + "".join(cells))
    host_one = rates[f"host, {threads[0]}"]
    for key, title in (("text", "JSON texts"), ("dicts", "dicts")):
        over_one = " ".join(f"{host_one / rates[f'{key}, {n}']:.2f}" for n in threads)
        over_same = " ".join(f"{rates[f'host, {n}'] / rates[f'{key}, {n}']:.2f}" for n in threads)
        scaling = " ".join(f"{rates[f'{key}, {n}'] / rates[f'{key}, {threads[0]}']:.2f}"
                           for n in threads)
        print(f"{title}: host 1 thread / group_many N threads: {over_one} (target at most 1.5)")
        print(f"{title}: host N threads / group_many N threads: {over_same}")
        print(f"{title}: group_many scaling from 1 thread: {scaling}")
    host_scaling = " ".join(f"{rates[f'host, {n}'] / host_one:.2f}" for n in threads)
    print(f"host scaling from 1 thread: {host_scaling}")
    print(f"per request (old path) / batch, 1 thread: texts "
          f"{rates['text, 1'] / rates['text singly, 1']:.2f}x faster, dicts "
          f"{rates['dicts, 1'] / rates['dicts singly, 1']:.2f}x faster")


if __name__ == "__main__":
    main()
