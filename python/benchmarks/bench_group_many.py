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
  JSON alone    group_many's writing of the dict blocks and reading of their answers, without
                the grouping: the floor of the dicts' rate, which the GIL keeps to one core
                (by the native extension where it is built: build/python beside the sources;
                "Python code only" without it), and each of the two alone
  making        marshal.loads of the same answers: making their objects and nothing else, the
                least that reading them can cost
  host          `grouper group --threads N -q` on the same requests as JSON Lines, its fixed cost
                (start and data preparation, timed on a one-record input) taken off
and the ratios: the host's one-thread rate over group_many's at each thread count (the
target: at most 1.5), the host's N-thread rate over group_many's, the scaling of each from
one thread to N, and group_many's rate for texts over its rate for dicts at each thread
count (the target: at most 2).
"""

import argparse
import ctypes
import json
import marshal
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# The package from the sources, with the native extension of the build folder beside it.
sys.path[:0] = [str(ROOT / "python"), str(ROOT / "build" / "python")]
import k7091  # noqa: E402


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


def host_run(host, data, path, threads):
    command = [host, "group", "--data", data, "--threads", str(threads), "-q", str(path),
               "-o", os.devnull]
    subprocess.run(command, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default=str(ROOT / "build" / "bin" / "grouper"))
    parser.add_argument("--records", type=int, default=50000)
    parser.add_argument("--threads", default="1,2,4,8")
    parser.add_argument("--modes", default="nrd,acc,em",
                        help="the example files to take requests from, e.g. apc")
    parser.add_argument("--runs", type=int, default=5,
                        help="rounds of measurements; the best of each counts")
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
    works = {"bare C, 1": lambda: bare_calls(grouper, encoded)}
    for n in threads:
        works[f"bare batch, {n}"] = lambda n=n: bare_batches(grouper, blocks, n)
    for n in threads:
        works[f"text, {n}"] = lambda n=n: grouper.group_many(lines, threads=n, decode=False)
    for n in threads:
        works[f"dicts, {n}"] = lambda n=n: grouper.group_many(requests, threads=n)
    batch = grouper._batch
    # The Python side's JSON work alone: writing each block of dicts and reading its
    # answers, as group_many does, without grouping; the floor of the dicts' rate.
    from k7091 import _batch as batches
    from k7091 import grouper as grouping
    dict_blocks = [requests[i:i + block] for i in range(0, count, block)]
    caller = batches.BatchCall(batch, 1, grouper._call)
    answer_blocks = [caller(grouping._WRITE_BLOCK(part, False), len(part)) for part in dict_blocks]

    def json_alone(write, native):
        for part, answers in zip(dict_blocks, answer_blocks):
            write(part, False)
            batches.decoded_answers(answers, len(part), grouping._decode, native)

    def writing(write):
        for part in dict_blocks:
            write(part, False)

    def reading(native):
        for part, answers in zip(dict_blocks, answer_blocks):
            batches.decoded_answers(answers, len(part), grouping._decode, native)

    works["json alone, 1"] = lambda: json_alone(grouping._WRITE_BLOCK, grouping.NATIVE)
    python_writer = batches.BlockWriter(grouping._ENCODER, grouping._encode,
                                        grouping._encode_traced, grouping.NON_TEXT_VALUE)
    works["json in python, 1"] = lambda: json_alone(python_writer, None)
    works["writing, 1"] = lambda: writing(grouping._WRITE_BLOCK)
    works["writing in python, 1"] = lambda: writing(python_writer)
    works["reading, 1"] = lambda: reading(grouping.NATIVE)
    works["reading in python, 1"] = lambda: reading(None)
    # The least that reading can cost: making the same answers' objects from marshal's
    # format, which holds them ready to be made (its texts made once each, as the reader's).
    decoded_blocks = [batches.decoded_answers(answers, len(part), grouping._decode)
                      for part, answers in zip(dict_blocks, answer_blocks)]
    marshalled = [marshal.dumps(answers) for answers in decoded_blocks]
    del decoded_blocks

    def making():
        with batches.collection_paused():
            for block_of_answers in marshalled:
                marshal.loads(block_of_answers)

    works["making, 1"] = making

    def singly(work):
        grouper._batch = None  # as a plug-in without the batch call
        try:
            work()
        finally:
            grouper._batch = batch

    works["text singly, 1"] = lambda: singly(
        lambda: grouper.group_many(lines, threads=1, decode=False))
    works["dicts singly, 1"] = lambda: singly(lambda: grouper.group_many(requests, threads=1))

    with tempfile.TemporaryDirectory() as folder:
        whole = Path(folder) / "requests.jsonl"
        whole.write_text("\n".join(lines) + "\n")
        one = Path(folder) / "one.jsonl"
        one.write_text(lines[0] + "\n")
        works["host fixed"] = lambda: host_run(arguments.host, grouper.data, one, 1)
        for n in threads:
            works[f"host, {n}"] = lambda n=n: host_run(arguments.host, grouper.data, whole, n)
        # Round by round, every measurement once, so that a busy spell of the machine
        # falls on all of them alike; the shortest time of each counts.
        seconds = {name: float("inf") for name in works}
        for _ in range(arguments.runs):
            for name, work in works.items():
                seconds[name] = min(seconds[name], best_of(1, work))
    fixed = seconds.pop("host fixed")
    rates = {name: count / max(taken - fixed if name.startswith("host") else taken, 1e-9)
             for name, taken in seconds.items()}

    print(f"{count} requests of {arguments.modes}, best of {arguments.runs} rounds, "
          f"{os.cpu_count()} processors; records a second")
    rows = [("bare CS_Process calls", "bare C"), ("bare CS_ProcessBatch calls", "bare batch"),
            ("grouper group --threads N", "host"), ("group_many, JSON texts", "text"),
            ("group_many, dicts", "dicts"), ("JSON work of the dicts alone", "json alone"),
            ("the same, Python code only", "json in python"),
            ("writing the dict blocks alone", "writing"),
            ("the same, Python code only", "writing in python"),
            ("reading the answers alone", "reading"),
            ("the same, Python code only", "reading in python"),
            ("making the answers' objects alone", "making"),
            ("group_many texts, per request", "text singly"),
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
    print(f"dicts, 1 thread: the JSON work alone / group_many: "
          f"{rates['json alone, 1'] / rates['dicts, 1']:.2f}; host 1 thread / the JSON work "
          f"alone: {host_one / rates['json alone, 1']:.2f}")
    over_texts = " ".join(f"{rates[f'text, {n}'] / rates[f'dicts, {n}']:.2f}" for n in threads)
    over_floor = " ".join(f"{rates['json alone, 1'] / rates[f'dicts, {n}']:.2f}" for n in threads)
    native = "the native extension" if grouping.NATIVE is not None else "Python code only"
    print(f"dicts ({native}): group_many texts / dicts at N threads: {over_texts} "
          f"(target at most 2)")
    print(f"dicts: the JSON work alone (1 thread) / group_many dicts at N threads: {over_floor}")
    print(f"with the extension / Python code only, 1 thread: the JSON work "
          f"{rates['json alone, 1'] / rates['json in python, 1']:.2f}, writing "
          f"{rates['writing, 1'] / rates['writing in python, 1']:.2f}, reading "
          f"{rates['reading, 1'] / rates['reading in python, 1']:.2f}; making the answers' "
          f"objects alone / reading them: {rates['making, 1'] / rates['reading, 1']:.2f}")
    host_scaling = " ".join(f"{rates[f'host, {n}'] / host_one:.2f}" for n in threads)
    print(f"host scaling from 1 thread: {host_scaling}")
    print(f"per request (old path) / batch, 1 thread: texts "
          f"{rates['text, 1'] / rates['text singly, 1']:.2f}x faster, dicts "
          f"{rates['dicts, 1'] / rates['dicts singly, 1']:.2f}x faster")


if __name__ == "__main__":
    main()
