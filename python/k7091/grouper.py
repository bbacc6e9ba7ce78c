"""The Grouper: one prepared plug-in, grouping requests given as dictionaries."""

import ctypes
import json
import os
import threading
import weakref
from concurrent.futures import ThreadPoolExecutor

from ._plugin import GrouperError, find_data, find_plugin, load_plugin
from .schema import Schema

# Large enough for the answer to almost every request; a cut answer grows it.
_FIRST_BUFFER_SIZE = 64 * 1024
# Requests a native thread takes at a time in group_many: enough to keep the pool's own
# cost small, few enough to spread the work evenly.
_CHUNK = 64
# The counts are 32-bit: 4294967295 stands for any answer that long or longer.
_LARGEST_BUFFER = 0xFFFFFFFF


class _Buffers(threading.local):
    """Each thread's answer buffer, kept across calls and grown on a cut answer."""

    def __init__(self):
        self.size = _FIRST_BUFFER_SIZE
        self.buffer = ctypes.create_string_buffer(self.size)


def _encode(request):
    if isinstance(request, bytes):
        return request
    if isinstance(request, str):
        return request.encode()
    return json.dumps(request, ensure_ascii=False, separators=(",", ":")).encode()


def _grown_size(count):
    """The buffer for the repeat of a cut answer of `count` bytes."""
    if count > _LARGEST_BUFFER - 2:
        raise GrouperError("the plug-in's answer is larger than 4 GiB")
    return count + 2


def _answer_text(buffer, count):
    """The answer in a buffer: `count` is its length plus the terminating NUL."""
    if count == 0:
        raise GrouperError("the plug-in refused the answer buffer")
    return ctypes.string_at(buffer, count - 1)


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

    def __init__(self, data=None, plugin=None):
        self._arguments = (data, plugin)
        self._plugin = load_plugin(find_plugin(plugin))
        self.data = find_data(data, self._plugin.path)
        self._plugin.acquire(self.data)
        self._release = weakref.finalize(self, self._plugin.release)
        self._process = self._plugin.library.CS_Process
        self._buffers = _Buffers()
        self._schema = None

    @property
    def plugin_path(self):
        return self._plugin.path

    def close(self):
        """Lets the process prepare the plug-in with another data folder."""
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
        count = self._process(0, request_bytes, buffers.buffer, buffers.size)
        if count >= buffers.size:
            buffers.size = _grown_size(count)
            buffers.buffer = ctypes.create_string_buffer(buffers.size)
            count = self._process(0, request_bytes, buffers.buffer, buffers.size)
            if count >= buffers.size:
                raise GrouperError(f"the plug-in's answer was cut twice ({count} bytes)")
        return _answer_text(buffers.buffer, count)

    def group_json(self, request):
        """Groups one request given as JSON text (str or bytes); the answer as JSON text."""
        return self._call(_encode(request)).decode(errors="replace")

    def group(self, request):
        """Groups one request, a dict such as {"Group": "NRD", "Spell": {"Episodes": [...]}}
        (or its JSON text), and returns the plug-in's answer as a dict."""
        answer = self._call(_encode(request))
        try:
            return json.loads(answer)
        except ValueError:
            raise GrouperError(f"the plug-in's answer is not JSON: {answer[:200]!r}") from None

    def _group_chunk(self, requests):
        call, loads, encode = self._call, json.loads, _encode
        return [loads(call(encode(request))) for request in requests]

    def group_many(self, requests, threads=None):
        """Groups many requests on `threads` native threads (by default one per processor)
        and returns the answers in the order of the requests."""
        requests = list(requests)
        threads = threads or os.cpu_count() or 1
        if threads <= 1 or len(requests) <= _CHUNK:
            return self._group_chunk(requests)
        chunks = [requests[i:i + _CHUNK] for i in range(0, len(requests), _CHUNK)]
        answers = []
        with ThreadPoolExecutor(max_workers=threads) as pool:
            for part in pool.map(self._group_chunk, chunks):
                answers.extend(part)
        return answers

    def schema(self):
        """The schema document: every mode and the fields it reads and writes."""
        return read_schema_document(self._plugin)

    def modes(self):
        """The schema as read for frames: a Schema of ModeSchema entries."""
        if self._schema is None:
            self._schema = read_schema(self._plugin)
        return self._schema

    def group_frame(self, frame, mode, spell_column="SpellId", threads=None):
        """Groups a pandas DataFrame of episodes, one row each, in `mode`; returns one row
        of results per input row, on the input's index. See k7091.frames."""
        from .frames import group_frame
        return group_frame(self, frame, mode, spell_column=spell_column, threads=threads)
