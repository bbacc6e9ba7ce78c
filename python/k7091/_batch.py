"""Blocks of requests grouped in one call of the plug-in's CS_ProcessBatch.

A block travels as one byte string: its requests, each ended by a NUL, and comes back the
same way, its answers each ended by a NUL, in request order. The plug-in groups it on
native threads of its own with the GIL released for the whole call, so the Python side
spends one call, one JSON encoding and one JSON decoding per block.
"""

import ctypes
import json

from ._plugin import GrouperError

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

# Dicts are written in one pass of the JSON encoder as a list with this string between
# them; the string's own JSON text, between the list's commas, then marks where each
# request ends. A request holding the same string as an element of one of its lists would
# add a mark too many, which the count of marks shows: that block is written request by
# request instead.
_MARK = "\x00k7091 request end\x00"


def _mark_text(encoder):
    return "," + encoder.encode(_MARK) + ","


def _truncated_at_nul(texts):
    # CS_Process reads a request up to its first NUL; in a batch the rest would be taken
    # for another request.
    return b"\0".join(text.split(b"\0", 1)[0] for text in texts) + b"\0"


def _objects_block(block, encoder, mark):
    """The block's requests written by one encoder pass, or None when a request holds the
    mark itself or cannot be written this way."""
    listed = [_MARK] * (2 * len(block) - 1)
    listed[::2] = block
    try:
        body = encoder.encode(listed)[1:-1].replace(mark, "\0")
    except RecursionError:
        # The fast encoder does not look for circular references, and so meets one as
        # endless nesting: the requests are then written one by one, by the encoder that
        # names it, as group() does.
        return None
    if body.count("\0") != len(block) - 1:
        return None
    return (body + "\0").encode()


class BlockWriter:
    """Writes a block of requests (dicts, JSON texts as str or bytes, or a mix) as the
    batch's byte string, each request's text exactly what `encode(request)` gives, or
    `encode_traced(request)` for a traced block; `encoder` is the JSON encoder that
    `encode` writes objects with."""

    def __init__(self, encoder, encode, encode_traced):
        # The same writing without the look for circular references, which costs a fifth
        # of the time on the usual requests.
        self._encoder = json.JSONEncoder(
            skipkeys=encoder.skipkeys, ensure_ascii=encoder.ensure_ascii, check_circular=False,
            allow_nan=encoder.allow_nan, sort_keys=encoder.sort_keys, indent=encoder.indent,
            separators=(encoder.item_separator, encoder.key_separator), default=encoder.default)
        self._encodes = (encode, encode_traced)
        self._mark = _mark_text(encoder)

    def __call__(self, block, trace):
        encode = self._encodes[1 if trace else 0]
        kinds = {type(request) for request in block}
        written = None
        if not trace:
            if kinds == {str}:
                written = ("\0".join(block) + "\0").encode()
            elif kinds == {bytes}:
                written = b"\0".join(block) + b"\0"
            elif not any(issubclass(kind, (str, bytes)) for kind in kinds):
                written = _objects_block(block, self._encoder, self._mark)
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


def decoded_answers(answers, count, decode):
    """The answers of a block as dicts, read in one pass over them as a JSON array; one by
    one with `decode` when some answer is not one JSON value, to name it."""
    try:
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

    def __call__(self, written, count):
        """The answers to a block's `count` requests, each ended by a NUL."""
        if len(written) > _LARGEST_BUFFER:
            return self._singly(written)
        size = min(max(self.room, self._per_byte * len(written) + _SPARE_ROOM), _LARGEST_BUFFER)
        for _ in range(2):
            if self._size < size:
                self._buffer = ctypes.create_string_buffer(size)
                self._size = size
                self.room = max(self.room, size)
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
