"""Blocks of requests grouped in one call of the plug-in's CS_ProcessBatch.

A block travels as one byte string: its requests, each ended by a NUL, and comes back the
same way, its answers each ended by a NUL, in request order. The plug-in groups it on
native threads of its own with the GIL released for the whole call, so the Python side
spends one call, one JSON encoding and one JSON decoding per block.
"""

import contextlib
import ctypes
import gc
import json
import queue
import threading
from collections.abc import Mapping

from ._plugin import GrouperError
from .values import ABSENT, item_text

# The batch call takes its lengths as C ints here (see _plugin._raw_process).
_LARGEST_BUFFER = 0x7FFFFFFF
# The batch says how many threads it can use; more than this the plug-in does not start.
_MOST_THREADS = 64
# The first answer buffer of a block, against its requests' length: answers are about as
# long as their requests, and traced ones twenty times longer. A cut block is grouped
# again with the room it asked for, and that room is kept for the later blocks.
_ROOM_PER_BYTE = 2
_TRACED_ROOM_PER_BYTE = 32
_SPARE_ROOM = 64 * 1024


def _truncated_at_nul(texts):
    # CS_Process reads a request up to its first NUL; in a batch the rest would be taken
    # for another request.
    return b"\0".join(text.split(b"\0", 1)[0] for text in texts) + b"\0"


def _fast_encoder(encoder):
    """The C function behind `encoder`, called without the Python layers around it and
    without the look for circular references (together a third of the writing time on
    the usual requests); None where Python has no C encoder."""
    make = getattr(json.encoder, "c_make_encoder", None)
    if make is None or encoder.indent is not None:
        return None
    strings = (json.encoder.encode_basestring_ascii if encoder.ensure_ascii else
               json.encoder.encode_basestring)
    return make(None, encoder.default, strings, None, encoder.key_separator,
                encoder.item_separator, encoder.sort_keys, encoder.skipkeys, encoder.allow_nan)


def _objects_block(block, fast):
    """The block's requests (none of them a str or bytes) written by the fast encoder, or
    None when one cannot be written this way."""
    try:
        return ("\0".join(["".join(fast(request, 0)) for request in block]) + "\0").encode()
    except (RecursionError, TypeError):
        # Without the look for circular references, one is met as endless nesting; a
        # value JSON cannot write (a date, a numpy integer) stops it too. The requests are
        # then written one by one, by the encoder that names the fault or converts the
        # value, as group() does.
        return None




def _all_objects(written, count):
    """Whether each of the block's `count` request texts starts with "{" (counted in one
    pass; a text that starts with blanks is then looked at by the writer of one request)."""
    return written.startswith(b"{") and written.count(b"\0{") == count - 1


class BlockWriter:
    """Writes a block of requests (dicts, JSON texts as str or bytes, or a mix) as the
    batch's byte string, each request's text exactly what `encode(request)` gives, or
    `encode_traced(request)` for a traced block; `encoder` is the JSON encoder that
    `encode` writes objects with, and `non_text` finds the values in its output that
    `encode` rewrites. `native` (the _native extension, or None) writes blocks of dicts
    that it can write exactly so."""

    def __init__(self, encoder, encode, encode_traced, non_text, native=None):
        self._fast = _fast_encoder(encoder)
        self._encodes = (encode, encode_traced)
        self._non_text = non_text
        self._native = native

    def __call__(self, block, trace):
        encode = self._encodes[1 if trace else 0]
        kinds = set(map(type, block))
        if self._native is not None and kinds == {dict}:
            written = self._native.write_block(block, trace, item_text, ABSENT, Mapping)
            if written is not None:
                return written
        written = None
        if not trace:
            if kinds == {str}:
                written = ("\0".join(block) + "\0").encode()
            elif kinds == {bytes}:
                written = b"\0".join(block) + b"\0"
            elif self._fast is not None and all(issubclass(kind, Mapping) for kind in kinds):
                written = _objects_block(block, self._fast)
                if written is not None and self._non_text.search(written):
                    written = None  # some item is not text: each request is written by encode
            if written is not None and kinds <= {str, bytes} and \
                    not _all_objects(written, len(block)):
                written = None  # encode names the request that is not an object
        if written is None:
            texts = [encode(request) for request in block]
            written = b"\0".join(texts) + b"\0"
            if written.count(b"\0") != len(block):
                written = _truncated_at_nul(texts)
        elif written.count(b"\0") != len(block):
            written = _truncated_at_nul(encode(request) for request in block)
        return written


def answer_texts(answers, count):
    """The answer texts (bytes) of a block's answers."""
    texts = answers.split(b"\0")
    if len(texts) != count + 1 or texts[-1]:
        raise GrouperError(f"the plug-in gave {len(texts) - 1} answers to {count} requests")
    texts.pop()
    return texts


@contextlib.contextmanager
def collection_paused():
    """Pauses Python's cyclic garbage collector, when it runs, for the length of the block:
    reading a block's answers makes tens of thousands of dicts and lists, which would start
    collections that go over every object of the process again and again (they took as
    long as the reading itself), and none of them is part of a cycle. The collector runs
    as usual again after the block; another thread's garbage waits that long."""
    paused = gc.isenabled()
    if paused:
        gc.disable()
    try:
        yield
    finally:
        if paused:
            gc.enable()


def decoded_answers(answers, count, decode, native=None):
    """The answers of a block as dicts, read in one pass over them as a JSON array (by
    `native`, the _native extension, where it reads them exactly as json.loads does); one
    by one with `decode` when some answer is not one JSON value, to name it."""
    try:
        with collection_paused():
            decoded = native.read_answers(answers, count) if native is not None else None
            if decoded is None:
                decoded = json.loads(b"[" + answers[:-1].replace(b"\0", b",") + b"]")
        if len(decoded) == count:
            return decoded
    except ValueError:
        pass
    return [decode(text) for text in answer_texts(answers, count)]


def text_answers(answers, count):
    """The answers of a block as str, undecodable bytes replaced as bytes.decode does."""
    texts = answers.decode(errors="replace").split("\0")
    if len(texts) != count + 1 or texts[-1]:
        raise GrouperError(f"the plug-in gave {len(texts) - 1} answers to {count} requests")
    texts.pop()
    return texts


class BatchCall:
    """Groups blocks with CS_ProcessBatch on `threads` native threads, into one answer
    buffer that it keeps and grows. `single` groups one request text the way group()
    does; blocks that the batch cannot take are grouped with it, request by request."""

    def __init__(self, batch, threads, single, room=0, trace=False):
        self._batch = batch
        self._threads = max(1, min(int(threads), _MOST_THREADS))
        self._single = single
        self._per_byte = _TRACED_ROOM_PER_BYTE if trace else _ROOM_PER_BYTE
        self.room = room  # the largest answer buffer so far
        self._buffer = None
        self._size = 0

    def __call__(self, written, count, entering=None):
        """The answers to a block's `count` requests, each ended by a NUL. `entering` is
        called just before the plug-in is."""
        if len(written) > _LARGEST_BUFFER:
            return self._singly(written)
        size = min(max(self.room, self._per_byte * len(written) + _SPARE_ROOM), _LARGEST_BUFFER)
        for _ in range(2):
            if self._size < size:
                self._buffer = ctypes.create_string_buffer(size)
                self._size = size
                self.room = max(self.room, size)
            if entering is not None:
                entering()
            got = self._batch(written, len(written), self._threads, self._buffer, self._size)
            if got == 0:  # the plug-in could not group the batch at all (memory ran out)
                return self._singly(written)
            if got < self._size:
                return ctypes.string_at(self._buffer, got)
            if got > _LARGEST_BUFFER - 1:
                raise GrouperError("the plug-in's answers to a block are larger than 2 GiB")
            size = got + 1
        raise GrouperError(f"the plug-in's answers to a block were cut twice ({got} bytes)")

    def _singly(self, written):
        single = self._single
        return b"".join(single(text) + b"\0" for text in written.split(b"\0")[:-1])


class _Job:
    """One block handed to the helper thread."""

    def __init__(self, written, count):
        self.written = written
        self.count = count
        self.entered = threading.Event()  # set when the helper is about to call the plug-in
        self.done = threading.Event()
        self.answers = None
        self.failure = None

    def result(self):
        self.done.wait()
        if self.failure is not None:
            raise self.failure
        return self.answers


class BlockPipeline:
    """Groups blocks with a BatchCall on one helper thread, one block at a time, so that the
    calling thread can write and read blocks meanwhile.

    start() returns only once the helper is calling the plug-in, which releases the GIL:
    a helper that had to wait for the GIL would wait for the whole of the caller's next
    JSON step, which never stops to let another thread in. Use it as a context manager;
    leaving it waits for the block under way."""

    def __init__(self, call):
        self._call = call
        self._jobs = queue.SimpleQueue()
        self._thread = threading.Thread(target=self._run, name="k7091-batch", daemon=True)
        self._thread.start()

    def start(self, written, count):
        job = _Job(written, count)
        self._jobs.put(job)
        job.entered.wait()
        return job

    def _run(self):
        while True:
            job = self._jobs.get()
            if job is None:
                return
            try:
                job.answers = self._call(job.written, job.count, job.entered.set)
            except BaseException as failure:  # handed to the caller, who raises it
                job.failure = failure
            finally:
                job.entered.set()
                job.done.set()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._jobs.put(None)
        self._thread.join()
