#!/usr/bin/python3
"""Load test of `grouper serve` on this machine: hostile traffic beside good clients.

Starts the service on a free loopback port and measures, in one run:
  1. the floor: good clients alone, a fresh connection per request;
  2. the same while 1,000 idle connections and 100 clients sending a byte a second are open;
  3. kept-alive connections and requests sent back to back (pipelined), beside the floor;
  4. bodies that try to pass the limit (chunked, gzip that inflates to a gigabyte, many at
     once) and the service's peak memory over its memory at start.
Every answer is checked against the one the plug-in gives. Bounded: a few thousand
requests and under a minute. Usage:
  benchmarks/serve_load.py build/bin/grouper [--requests N] [--clients N]
"""
import argparse
import gzip
import os
import re
import signal
import socket
import statistics
import subprocess
import sys
import threading
import time

REQUEST = (b'{"Group":"NRD","Spell":{"Id":"NRD01","Episodes":[{"Id":"1","RenalMod":"HD",'
           b'"RenalSite":"HOSP","RenalAccess":"AVF","HCV":"NEG","HBV":"NEG","HIV":"NEG","Age":"64"}]}}')
ANSWER = b'{"Success":true,"Id":"NRD01","Episodes":[{"Id":"1","Success":true,"HRG":"LD02A"}]}'


def post(body, extra=b""):
    return (b"POST /group HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
            + extra + b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def read_answers(sock, count):
    """Reads `count` answers with a Content-Length; returns their bodies."""
    data = b""
    bodies = []
    while len(bodies) < count:
        end = data.find(b"\r\n\r\n")
        if end >= 0:
            match = re.search(rb"Content-Length: (\d+)", data[:end], re.I)
            length = int(match.group(1)) if match else 0
            if len(data) >= end + 4 + length:
                bodies.append((data[:12], data[end + 4:end + 4 + length]))
                data = data[end + 4 + length:]
                continue
        chunk = sock.recv(65536)
        if not chunk:
            break
        data += chunk
    return bodies


def connect(port):
    sock = socket.create_connection(("127.0.0.1", port), timeout=30)
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return sock


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.latencies = []
        self.wrong = 0
        self.failed = 0

    def add(self, seconds, ok):
        with self.lock:
            self.latencies.append(seconds)
            if not ok:
                self.wrong += 1

    def fail(self):
        with self.lock:
            self.failed += 1


def good_clients(port, clients, requests, style):
    """`clients` threads, `requests` each: style fresh, keepalive or pipelined (by 8)."""
    tally = Tally()

    def run():
        sock = None
        done = 0
        while done < requests:
            try:
                if style == "fresh" or sock is None:
                    sock = connect(port)
                batch = 8 if style == "pipelined" else 1
                start = time.perf_counter()
                sock.sendall(post(REQUEST) * batch)
                answers = read_answers(sock, batch)
                elapsed = time.perf_counter() - start
                if len(answers) != batch:
                    tally.fail()
                    sock.close()
                    sock = None
                for status, body in answers:
                    tally.add(elapsed, status.startswith(b"HTTP/1.1 200") and body == ANSWER)
                done += batch
                if style == "fresh":
                    sock.close()
                    sock = None
            except OSError:
                tally.fail()
                sock = None
                done += 1
        if sock is not None:
            sock.close()

    threads = [threading.Thread(target=run) for _ in range(clients)]
    start = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    tally.seconds = time.perf_counter() - start
    return tally


def summary(name, tally):
    lat = sorted(tally.latencies)
    p50 = lat[len(lat) // 2] * 1000 if lat else float("nan")
    p99 = lat[int(len(lat) * 0.99)] * 1000 if lat else float("nan")
    rate = len(lat) / tally.seconds
    print(f"{name:<34} {len(lat):6d} answers {rate:9.0f}/s  p50 {p50:6.2f} ms  p99 {p99:6.2f} ms"
          f"  wrong {tally.wrong}  failed {tally.failed}")
    return rate, p99


def memory_kib(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def hostile_bodies(port, limit):
    """Bodies that try to pass the limit; returns the statuses they got."""
    statuses = []

    def exchange(data, stream=None):
        try:
            sock = connect(port)
            if stream is not None:
                sock.sendall(data)
                for piece in stream:
                    sock.sendall(piece)
            else:
                sock.sendall(data)
            answer = sock.recv(4096)
            sock.close()
            statuses.append(answer[:12].decode(errors="replace"))
        except OSError as error:
            statuses.append("closed: " + type(error).__name__)

    head = (b"POST /group HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
            b"Transfer-Encoding: chunked\r\n\r\n")
    piece = b" " * 65536
    chunk = b"%x\r\n" % len(piece) + piece + b"\r\n"
    # A chunked body of up to 1 GB: refused as soon as it passes the limit.
    exchange(head, (chunk for _ in range(16384)))
    # 1 MB of gzip that inflates to 1 GB.
    bomb = gzip.compress(b" " * (1 << 30), compresslevel=9)
    exchange(post(bomb, b"Content-Encoding: gzip\r\n"))
    # 30 bodies just under the limit at once.
    body = REQUEST + b" " * (limit - len(REQUEST) - 1)
    threads = [threading.Thread(target=exchange, args=(post(body),)) for _ in range(30)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    # Ten thousand header lines.
    exchange(b"GET /health HTTP/1.1\r\n" + b"X-Many: 1\r\n" * 10000 + b"\r\n")
    # 1,500 connections, each holding 15 KB of a header it never ends.
    held = []
    for _ in range(1500):
        try:
            sock = connect(port)
            sock.sendall(b"GET /health HTTP/1.1\r\n" + (b"X-Long: " + b"a" * 1000 + b"\r\n") * 15)
            held.append(sock)
        except OSError as error:
            statuses.append("closed: " + type(error).__name__)
    time.sleep(1)
    for sock in held:
        sock.close()
    return statuses


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("grouper")
    parser.add_argument("--requests", type=int, default=250, help="per good client")
    parser.add_argument("--clients", type=int, default=8)
    args = parser.parse_args()

    service = subprocess.Popen([args.grouper, "serve", "--port", "0", "--threads", "4"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    banner = service.stdout.readline().decode()
    port = int(re.search(r":(\d+)/", banner).group(1))
    start_kib = memory_kib(service.pid, "VmRSS")
    print(f"grouper serve on port {port}, {start_kib / 1024:.1f} MB at start")

    floor_rate, floor_p99 = summary("fresh connections (floor)",
                                    good_clients(port, args.clients, args.requests, "fresh"))

    idle = [connect(port) for _ in range(1000)]
    slow = []
    for _ in range(100):
        sock = connect(port)
        sock.sendall(b"POST /group HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n")
        slow.append(sock)
    stop = threading.Event()

    def drip():
        while not stop.is_set():
            for sock in slow:
                try:
                    sock.send(b" ")
                except OSError:
                    pass
            stop.wait(1.0)

    dripper = threading.Thread(target=drip)
    dripper.start()
    time.sleep(0.5)
    hostile_rate, hostile_p99 = summary(
        "fresh, beside 1000 idle + 100 slow",
        good_clients(port, args.clients, args.requests, "fresh"))
    stop.set()
    dripper.join()
    for sock in idle + slow:
        sock.close()

    keep_rate, _ = summary("kept alive", good_clients(port, args.clients, args.requests,
                                                      "keepalive"))
    pipe_rate, _ = summary("pipelined by 8", good_clients(port, args.clients, args.requests,
                                                          "pipelined"))
    statuses = hostile_bodies(port, 16 << 20)
    peak_kib = memory_kib(service.pid, "VmHWM")
    alive = good_clients(port, 1, 10, "fresh")

    print(f"p99 beside hostile connections / floor p99: {hostile_p99 / floor_p99:.2f}"
          f" ({hostile_p99:.2f} ms)")
    print(f"rate kept alive / fresh: {keep_rate / floor_rate:.2f}; pipelined / fresh: "
          f"{pipe_rate / floor_rate:.2f}")
    print("hostile bodies answered: " + ", ".join(sorted(set(statuses))))
    print(f"peak memory {peak_kib / 1024:.1f} MB = {peak_kib / start_kib:.2f} x memory at start;"
          f" still answering: {len(alive.latencies) == 10 and alive.wrong == 0}")
    service.send_signal(signal.SIGTERM)
    code = service.wait(timeout=30)
    print(f"exit status after SIGTERM: {code}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
