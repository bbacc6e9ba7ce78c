"""The Grouper: one prepared plug-in, grouping requests given as dictionaries."""

import ctypes
import json
import threading
import weakref
from collections.abc import Mapping
from concurrent.futures import ThreadPoolExecutor

from ._batch import BatchCall as _BatchCall
from ._batch import BlockPipeline as _BlockPipeline
from ._batch import BlockWriter
from ._batch import collection_paused as _collection_paused
from ._batch import decoded_answers as _decoded_answers
from ._batch import text_answers as _text_answers
from ._accelerator import NATIVE
from ._plugin import GrouperError, acquire_plugin, find_data, find_plugin, load_plugin
from .schema import Schema
from .values import NON_TEXT_VALUE, plain

# Large enough for the answer to almost every request; a cut answer grows it.
_FIRST_BUFFER_SIZE = 64 * 1024
# group_many works in blocks of this many requests, and (for a plug-in without the batch
# call) each Python thread takes _CHUNK of a block at a time: enough to keep the pool's own
# cost small, few enough to spread the work evenly. With the batch call a block holds
# _BLOCK requests for each native thread, up to _BLOCK_THREADS of them: the threads start
# once a block, and the block's last chunks leave some of them idle, which counts less in
# longer blocks; shorter ones let this thread's JSON work overlap more of the grouping.
_BLOCK = 4096
_BLOCK_THREADS = 8
_CHUNK = 256
# The grouping loop passes the buffer size as a C int, so buffers stay below 2 GiB.
_LARGEST_BUFFER = 0x7FFFFFFF


class _Buffers(threading.local):
    """Each thread's answer buffer, kept across calls and grown on a cut answer."""

    def __init__(self):
        self.pair = (ctypes.create_string_buffer(_FIRST_BUFFER_SIZE), _FIRST_BUFFER_SIZE)

    @property
    def size(self):
        return self.pair[1]


_BLANKS = b" \t\r\n"
# One encoder for every request: json.dumps with arguments would build one per call.
_ENCODER = json.JSONEncoder(ensure_ascii=False, separators=(",", ":"))


def _encode(request):
    """The request's JSON text: a text as it is (ValueError when it is not a JSON object),
    a mapping with its items as text (values.plain); TypeError for anything else."""
    if isinstance(request, bytes):
        return check_request_text(request)
    if isinstance(request, str):
        return check_request_text(request.encode())
    if not isinstance(request, Mapping):
        raise TypeError(f"a request is a dict or its JSON text, not {type(request).__name__}")
    try:
        text = _ENCODER.encode(request)
    except TypeError:  # a value JSON cannot write, such as a date or a numpy integer
        text = None
    if text is None or NON_TEXT_VALUE.search(text.encode()):
        text = _ENCODER.encode(plain(request))
    return text.encode()


def check_request_text(text):
    """`text` when it may be a request (its first byte past blanks opens a JSON object);
    otherwise ValueError, since the plug-in answers a text that is no request with an empty
    object."""
    if not text.lstrip(_BLANKS).startswith(b"{"):
        raise ValueError(f"the request is not a JSON object: {text[:80]!r}")
    return text


_TRACE_MEMBER = b'"Trace":true'


def _with_trace(encoded):
    """The request's JSON text with "Trace": true first in its root, where the plug-in reads
    it (the first "Trace" member counts); a text that is not an object stays as it is, for
    the plug-in to refuse."""
    body = encoded.lstrip(_BLANKS)
    if not body.startswith(b"{"):
        return encoded
    rest = body[1:]
    separator = b"" if rest.lstrip(_BLANKS).startswith(b"}") else b","
    return b"{" + _TRACE_MEMBER + separator + rest


def _encode_traced(request):
    return _with_trace(_encode(request))


# Writes a block of requests for the batch call, each as _encode and _encode_traced would.
def _encode_request(request, trace):
    return _encode_traced(request) if trace else _encode(request)


# Writes a block of requests for the batch call, each as _encode or _encode_traced would.
_WRITE_BLOCK = BlockWriter(_ENCODER, _encode, _encode_traced, NON_TEXT_VALUE, NATIVE)


def _decode_all(answers):
    """The answers of a chunk as dicts, read in one pass over them joined as a JSON array."""
    try:
        with _collection_paused():
            decoded = json.loads(b"[" + b",".join(answers) + b"]")
        if len(decoded) == len(answers):
            return decoded
    except ValueError:
        pass
    # Some answer is not one JSON value: read them one by one to name it.
    return [_decode(answer) for answer in answers]


def _decode(answer):
    try:
        return json.loads(answer)
    except ValueError:
        raise GrouperError(f"the plug-in's answer is not JSON: {answer[:200]!r}") from None


def _read_answers(answers, count, decode, first=0):
    """The answers of a block from the batch call, as dicts or as JSON texts; `first` is
    the number of its first request."""
    _check_block_answers(answers, first)
    if decode:
        return _decoded_answers(answers, count, _decode, NATIVE)
    return _text_answers(answers, count)


def _grown_size(count):
    """The buffer for the repeat of a cut answer of `count` bytes."""
    if count > _LARGEST_BUFFER - 2:
        raise GrouperError("the plug-in's answer is larger than 2 GiB")
    return count + 2


def _answer_text(buffer, count):
    """The answer in a buffer: `count` is its length plus the terminating NUL."""
    if count == 0:
        raise GrouperError("the plug-in refused the answer buffer")
    return ctypes.string_at(buffer, count - 1)


_NO_REQUEST = b"{}"


def _checked_answer(answer, number=None):
    """The answer, unless it is the plug-in's empty object, its answer to a text that holds
    no request (not JSON, or without its "Group")."""
    if answer == _NO_REQUEST:
        where = f"request {number}" if number is not None else "the request"
        raise ValueError(f"{where} is not a grouping request: the plug-in read no JSON "
                         f"object with a \"Group\" in it")
    return answer


def _check_block_answers(answers, first):
    """Raises on the first answer of a batch's block that is the empty object."""
    if answers.startswith(b"{}\0") or b"\0{}\0" in answers:
        texts = answers.split(b"\0")
        for number, text in enumerate(texts):
            _checked_answer(text, first + number)


def _closed(*_):
    raise GrouperError("the Grouper is closed")


def read_schema_document(plugin):
    """The schema document of a LoadedPlugin, as a dict."""
    size = _FIRST_BUFFER_SIZE
    buffer = ctypes.create_string_buffer(size)
    count = plugin.library.CS_GetSchema(buffer, size)
    if count >= size:
        size = _grown_size(count)
        buffer = ctypes.create_string_buffer(size)
        count = plugin.library.CS_GetSchema(buffer, size)
        if count >= size:
            raise GrouperError(f"the plug-in's schema was cut twice ({count} bytes)")
    return json.loads(_answer_text(buffer, count))


def read_schema(plugin):
    """The schema of a LoadedPlugin as read for frames."""
    return Schema(read_schema_document(plugin))


class Grouper:
    """Groups requests with the plug-in prepared with one data folder.

    `data`: the reference data folder (a trailing separator is added when it is missing);
    by default $GROUPER_DATA, else the sample data beside the plug-in. `plugin`: the
    library; by default $GROUPER_PLUGIN, else the one beside this package, else an
    installed libK_7091.so.
    """

    def __init__(self, data=None, plugin=None, allow_damaged=False):
        self._arguments = (data, plugin, allow_damaged)
        path = load_plugin(find_plugin(plugin)).path
        self.data = find_data(data, path)
        # Groupers on other data folders in use get private copies of the library.
        self._plugin = acquire_plugin(path, self.data, allow_damaged)
        self._release = weakref.finalize(self, self._plugin.release)
        self._process = self._plugin.raw_process
        self._batch = self._plugin.raw_batch  # None for a plug-in without the batch call
        self._batch_room = 0  # the answer buffer the batches needed so far
        self._buffers = _Buffers()
        self._schema = None

    @property
    def plugin_path(self):
        return self._plugin.path

    @property
    def unavailable_modes(self):
        """The modes that did not initialise with the data folder, each with the plug-in's
        reason; their requests get the plug-in's not-initialised answer."""
        return dict(self._plugin.preparation.unavailable)

    def close(self):
        """Lets the process prepare the plug-in with another data folder; this Grouper
        groups no more, since the plug-in under it may then hold other data."""
        self._process = _closed
        self._batch = self._batch and _closed
        self._release()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __reduce__(self):
        # A Grouper travels to another process as its arguments and prepares there.
        return (Grouper, self._arguments)

    def _call(self, request_bytes):
        buffers = self._buffers
        buffer, size = buffers.pair
        count = self._process(0, request_bytes, buffer, size)
        if count >= size:
            size = _grown_size(count)
            buffer = ctypes.create_string_buffer(size)
            buffers.pair = (buffer, size)
            count = self._process(0, request_bytes, buffer, size)
            if count >= size:
                raise GrouperError(f"the plug-in's answer was cut twice ({count} bytes)")
        if count == 0:
            raise GrouperError("the plug-in refused the answer buffer")
        return buffer[:count - 1]

    def group_json(self, request, trace=False):
        """Groups one request given as JSON text (str or bytes); the answer as JSON text.
        trace=True asks for the grouping trace, as group() does."""
        return _checked_answer(self._call(_encode_request(request, trace))).decode(
            errors="replace")

    def group(self, request, trace=False):
        """Groups one request, a dict such as {"Group": "NRD", "Spell": {"Episodes": [...]}}
        (or its JSON text), and returns the plug-in's answer as a dict.

        trace=True sends the request with "Trace": true in its root (the caller's dict is
        left as it is), and the answer then carries a "Trace" list on the spell part and
        on every episode: the steps the mode ran, with what each looked up, the rules it
        evaluated, what it decided and wrote and the errors it added."""
        return _decode(_checked_answer(self._call(_encode_request(request, trace))))

    def group_many(self, requests, threads=None, decode=True, trace=False):
        """Groups many requests (dicts or JSON texts) on `threads` native threads (one by
        default) and returns the answers in the order of the requests: as dicts, or as
        JSON texts with decode=False (which saves reading them). trace=True asks for every
        request's grouping trace, as group() does.

        The requests go in blocks, each grouped in one call of the plug-in, which groups
        it on its own native threads with the GIL released for the whole call. Meanwhile
        this thread writes the next block's requests as JSON and reads the previous
        block's answers, each in one pass. A plug-in without the batch call is called
        request by request instead, from `threads` Python threads."""
        requests = requests if isinstance(requests, list) else list(requests)
        threads = threads or 1
        if self._batch is None:
            return self._group_singly(requests, threads, decode, trace)
        batch = _BatchCall(self._batch, threads, self._call, self._batch_room, trace)
        length = _BLOCK * max(1, min(threads, _BLOCK_THREADS))
        if not requests:
            return []
        if len(requests) <= length:  # one block: nothing to overlap, no thread to start
            answers = _read_answers(batch(_WRITE_BLOCK(requests, trace), len(requests)),
                                    len(requests), decode)
            self._batch_room = max(self._batch_room, batch.room)
            return answers
        answers = []
        with _BlockPipeline(batch) as pipeline:
            pending = None
            for first in range(0, len(requests), length):
                block = requests[first:first + length]
                written = _WRITE_BLOCK(block, trace)
                grouped = pending.result() if pending is not None else None
                job = pipeline.start(written, len(block))
                if pending is not None:
                    answers += _read_answers(grouped, pending.count, decode, len(answers))
                pending = job
            answers += _read_answers(pending.result(), pending.count, decode, len(answers))
        self._batch_room = max(self._batch_room, batch.room)
        return answers

    def _answers(self, encoded):
        call = self._call
        return [call(request) for request in encoded]

    def _group_singly(self, requests, threads, decode, trace):
        """group_many for a plug-in without the batch call: this thread writes a block's
        requests as JSON, Python threads call the plug-in on parts of it (the GIL is
        released for the length of each call), and this thread reads the block's answers
        in one pass."""
        encode = _encode_traced if trace else _encode
        pool = ThreadPoolExecutor(max_workers=threads) if threads > 1 else None
        answers = []
        try:
            for first in range(0, len(requests), _BLOCK):
                encoded = [encode(request) for request in requests[first:first + _BLOCK]]
                if pool is None or len(encoded) <= _CHUNK:
                    texts = self._answers(encoded)
                else:
                    texts = []
                    chunks = [encoded[i:i + _CHUNK] for i in range(0, len(encoded), _CHUNK)]
                    for part in pool.map(self._answers, chunks):
                        texts += part
                for number, text in enumerate(texts):
                    if text == _NO_REQUEST:
                        _checked_answer(text, first + number)
                if decode:
                    answers += _decode_all(texts)
                else:
                    answers += [text.decode(errors="replace") for text in texts]
        finally:
            if pool is not None:
                pool.shutdown()
        return answers

    def schema(self):
        """The schema document: every mode and the fields it reads and writes."""
        return read_schema_document(self._plugin)

    def modes(self):
        """The schema as read for frames: a Schema of ModeSchema entries."""
        if self._schema is None:
            self._schema = read_schema(self._plugin)
        return self._schema

    def group_frame(self, frame, mode, spell_column="SpellId", threads=None, trace=False):
        """Groups a pandas DataFrame of episodes, one row each, in `mode` on `threads` native
        threads; returns one row of results per input row, on the input's index (with
        trace=True, also the trace columns). See k7091.frames."""
        from .frames import group_frame
        return group_frame(self, frame, mode, spell_column=spell_column, threads=threads,
                           trace=trace)
