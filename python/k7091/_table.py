"""The plug-in's table export through ctypes: a chunk of a frame's rows, held as one byte
string per column (its cells each ended by a NUL), is grouped in one call on the plug-in's
own threads, with the GIL released, and its output columns are read back in place."""

import ctypes

import numpy

from ._plugin import GrouperError

_char_pp = ctypes.POINTER(ctypes.c_char_p)


def table_export(library):
    """The five table functions of the plug-in, declared; None for a plug-in without them
    (an older one)."""
    try:
        process = library.CS_ProcessTable
        error, count = library.CS_TableError, library.CS_TableColumns
        column, free = library.CS_TableColumn, library.CS_FreeTable
    except AttributeError:
        return None
    process.argtypes = [ctypes.c_char_p, ctypes.c_uint32, _char_pp,
                        ctypes.POINTER(ctypes.c_uint32), ctypes.c_uint32, ctypes.c_uint32,
                        ctypes.c_void_p, ctypes.c_uint32, ctypes.c_int32]
    process.restype = ctypes.c_void_p
    error.argtypes = [ctypes.c_void_p]
    error.restype = ctypes.c_char_p
    count.argtypes = [ctypes.c_void_p]
    count.restype = ctypes.c_uint32
    column.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.POINTER(ctypes.c_char_p),
                       ctypes.POINTER(ctypes.c_uint64), ctypes.POINTER(ctypes.c_char_p),
                       ctypes.POINTER(ctypes.c_void_p)]
    column.restype = ctypes.c_bool
    free.argtypes = [ctypes.c_void_p]
    free.restype = None
    return (process, error, count, column, free)


class Chunk:
    """A chunk's input: its columns' byte strings (and their names), its rows and its
    spells' first rows (with the row after the last), ready for the call."""

    def __init__(self, columns, rows, spell_starts, names):
        self.columns = columns
        self.names = names
        self.rows = rows
        self.spell_starts = numpy.ascontiguousarray(spell_starts, dtype=numpy.int32)


def group_chunk(export, plan, chunk, threads):
    """The output columns of a chunk: for each, its cells (a numpy array of objects: str,
    None where the item is absent; one object for the rows with the same text) and its byte
    per row (a numpy array of uint8)."""
    process, error, count, column, free = export
    columns = (ctypes.c_char_p * len(chunk.columns))(*chunk.columns)
    lengths = (ctypes.c_uint32 * len(chunk.columns))(*map(len, chunk.columns))
    spells = len(chunk.spell_starts) - 1
    table = process(plan, len(plan), columns, lengths, len(chunk.columns), chunk.rows,
                    chunk.spell_starts.ctypes.data, spells, threads)
    try:
        problem = error(table)
        for cells, name in zip(chunk.columns, chunk.names):
            if problem and cells.count(b"\0") != chunk.rows:
                raise ValueError(f"the column {name} holds a NUL character, which no item "
                                 f"may hold")
        if problem:
            raise GrouperError(f"the plug-in could not group the frame: "
                               f"{problem.decode(errors='replace')}")
        outputs = []
        texts, length, present = ctypes.c_char_p(), ctypes.c_uint64(), ctypes.c_char_p()
        codes = ctypes.c_void_p()
        for number in range(count(table)):
            if not column(table, number, ctypes.byref(texts), ctypes.byref(length),
                          ctypes.byref(present), ctypes.byref(codes)):
                raise GrouperError("the plug-in's table has fewer columns than it says")
            distinct = ctypes.string_at(texts, length.value).decode(errors="replace").split("\0")
            # The last entry (after the last NUL) becomes None, which code -1 picks.
            cells = numpy.empty(len(distinct), dtype=object)
            cells[:-1] = distinct[:-1]
            rows = numpy.frombuffer(ctypes.string_at(codes, 4 * chunk.rows), dtype=numpy.int32)
            flags = numpy.frombuffer(ctypes.string_at(present, chunk.rows), dtype=numpy.uint8)
            outputs.append((cells[rows], flags))
        return outputs
    finally:
        free(table)
