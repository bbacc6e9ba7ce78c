"""Grouping a Dask DataFrame of episodes partition by partition, lazily.

Each worker process prepares the plug-in once, on the first partition it groups, and keeps
it for every later partition: the prepared plug-in is cached per process, keyed by its data
folder and library. A spell must not be split between partitions: each partition is
grouped together with the rows of its neighbours that continue its first and last spells,
and gives back only its own rows, so the result keeps the input's partitions and divisions
and its answers are those of group_frame on the whole frame.
"""

import threading
import warnings

SPELL_COLUMN = "SpellId"

_workers = {}
_workers_lock = threading.Lock()


def worker_grouper(data, plugin):
    """The Grouper of this process for that data folder and library."""
    from .grouper import Grouper
    key = (data, plugin)
    with _workers_lock:
        if key not in _workers:
            _workers[key] = Grouper(data=data, plugin=plugin)
        return _workers[key]


def worker_groupers():
    """How many prepared Groupers this process keeps (for checks on a cluster)."""
    with _workers_lock:
        return len(_workers)


def worker_preparations():
    """How often this process prepared a plug-in (for checks on a cluster)."""
    from ._plugin import preparations
    return preparations()


def _group_partition(frame, mode, data, plugin, spell_column, threads):
    return worker_grouper(data, plugin).group_frame(frame, mode, spell_column=spell_column,
                                                    threads=threads)


def _keys(frame, spell_column):
    """The spell keys of a partition's rows as texts ("" for a blank one)."""
    import pandas
    from .columns import column_texts
    if spell_column in frame.columns:
        column = frame[spell_column]
    else:
        column = pandas.Series(frame.index.get_level_values(spell_column), copy=False)
    return column_texts(column, spell_column)[0]


def _run(keys, key, from_end):
    """How many rows at the start (or the end) of `keys` belong to the spell `key`."""
    if not key:
        return 0
    ordered = reversed(keys) if from_end else keys
    count = 0
    for other in ordered:
        if other != key:
            break
        count += 1
    return count


def _continued(neighbour, keys, key, from_end, where):
    """The rows of `neighbour` that continue the spell `key`; refuses what cannot be seen
    from one partition away."""
    if neighbour is None or not key:
        return 0
    if len(neighbour) == 0:
        raise ValueError(
            f"the partition {where} of one holding the spell \"{key}\" is empty, so whether "
            f"the spell continues past it cannot be seen: drop the empty partitions first, "
            f"or pass aligned=True when no spell crosses a partition boundary")
    run = _run(keys, key, from_end)
    if run == len(keys):
        raise ValueError(
            f"the spell \"{key}\" fills the whole partition {where} of another: use larger "
            f"partitions (ddf.repartition(partition_size=...)) so that a spell crosses at "
            f"most one boundary")
    return run


def _group_window(before, part, after, mode, data, plugin, spell_column, threads):
    """Groups `part` with the rows of its neighbours that continue its spells, and gives
    back only the rows of `part`."""
    import pandas
    keys = _keys(part, spell_column)
    if not keys:
        return _group_partition(part, mode, data, plugin, spell_column, threads)
    lead = _continued(before, _keys(before, spell_column) if before is not None else [],
                      keys[0], True, "before") if before is not None else 0
    tail = _continued(after, _keys(after, spell_column) if after is not None else [],
                      keys[-1], False, "after") if after is not None else 0
    if lead == 0 and tail == 0:
        return _group_partition(part, mode, data, plugin, spell_column, threads)
    pieces = ([before.iloc[len(before) - lead:]] if lead else []) + [part] + \
        ([after.iloc[:tail]] if tail else [])
    grouped = _group_partition(pandas.concat(pieces), mode, data, plugin, spell_column,
                               threads)
    return grouped.iloc[lead:lead + len(part)]


def _schema(plugin, data):
    """The schema of the plug-in, for the result's columns on the client: an unprepared
    plug-in lists no modes, so it is prepared for this with the data folder when the client
    has it, else with the sample data."""
    from ._plugin import find_plugin, load_plugin
    from .grouper import Grouper, read_schema
    loaded = load_plugin(find_plugin(plugin))
    schema = read_schema(loaded)
    if schema.modes:
        return schema
    import os
    folder = data if data is not None and os.path.isdir(data) else None
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with Grouper(data=folder, plugin=plugin, allow_damaged=True) as grouper:
            return grouper.modes()


def result_meta(mode, plugin=None, spell_column=SPELL_COLUMN, columns=(), data=None,
                trace=False):
    """The empty result frame of `mode` for input `columns`, from the schema alone."""
    import pandas
    from .frames import FrameLayout, ResultColumns, _trace_names
    schema = _schema(plugin, data)
    mode_schema = schema.find_mode(mode)
    layout = FrameLayout(list(columns), schema.list_fields, spell_column)
    names = ([spell_column] if layout.spell is not None else [])
    names += ResultColumns(mode_schema, spell_column).names
    names += _trace_names(mode_schema) if trace else []
    meta = pandas.DataFrame({name: pandas.Series([], dtype=object) for name in names})
    for name in names:
        if name.endswith("Success"):
            meta[name] = meta[name].astype(bool)
    return meta


def group_dask(ddf, mode, data=None, plugin=None, spell_column=SPELL_COLUMN, threads=1,
               aligned=False):
    """Groups the Dask DataFrame `ddf` of episodes in `mode`; a lazy Dask DataFrame of the
    results, one row per input row on the input's partitions and divisions, as group_frame
    gives them. Nothing is read or grouped until the result is computed.

    `data` and `plugin` are resolved on each worker (by default from its $GROUPER_DATA and
    $GROUPER_PLUGIN, or beside its installed package). `threads`: the native threads each
    partition is grouped on. The spells are keyed by the column `spell_column` or an index
    level of that name; a spell may cross one partition boundary, and each partition is
    then grouped with the neighbour's rows of that spell. `aligned=True` promises that no
    spell crosses a boundary (as when the spell key is the index and the divisions are
    known, which is taken as that promise).
    """
    import dask
    import dask.dataframe as dd

    meta = result_meta(mode, plugin, spell_column, ddf.columns, data)
    meta.index = ddf._meta.index[:0]
    arguments = (mode, data, plugin, spell_column, threads)
    keyed = spell_column in ddf.columns or spell_column in (ddf._meta.index.names or [])
    by_index = spell_column not in ddf.columns and keyed
    if aligned or not keyed or (by_index and ddf.known_divisions):
        return ddf.map_partitions(_group_partition, *arguments, meta=meta,
                                  enforce_metadata=False)
    parts = ddf.to_delayed()
    window = dask.delayed(_group_window, pure=True)
    outputs = [window(parts[i - 1] if i > 0 else None, parts[i],
                      parts[i + 1] if i + 1 < len(parts) else None, *arguments)
               for i in range(len(parts))]
    return dd.from_delayed(outputs, meta=meta, divisions=ddf.divisions, verify_meta=False)
