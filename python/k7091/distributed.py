"""Grouping a Dask DataFrame of episodes partition by partition.

Each worker process prepares the plug-in once, on the first partition it groups, and keeps
it for every later partition: the prepared plug-in is cached per process, keyed by its data
folder and library. A spell must not be split between partitions: group_dask first moves
the rows of every spell that crosses a partition boundary into the partition where the
spell starts, keeping the rows' order, so the answers are those of group_frame on the whole
frame.
"""

import threading

from .frames import SPELL_COLUMN, cell_text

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


def _group_pieces(pieces, mode, data, plugin, spell_column, threads):
    import pandas
    frames = [frame.iloc[start:stop] for frame, start, stop in pieces]
    frame = frames[0] if len(frames) == 1 else pandas.concat(frames)
    return _group_partition(frame, mode, data, plugin, spell_column, threads)


def _spell_texts(frame, spell_column):
    return [cell_text(value) or "" for value in frame[spell_column].tolist()]


def _boundary(frame, spell_column):
    """(rows, first spell, rows of its leading run, last spell); a blank spell is ""."""
    spells = _spell_texts(frame, spell_column)
    if not spells:
        return (0, "", 0, "")
    lead = 1
    while lead < len(spells) and spells[0] and spells[lead] == spells[0]:
        lead += 1
    return (len(spells), spells[0], lead, spells[-1])


def plan_pieces(boundaries):
    """For each partition, the pieces (partition, start, stop) of the rows it groups: its own
    rows after the run that continues a spell begun earlier, then the runs of the following
    partitions that continue its last spell."""
    starts = []
    open_spell = ""  # the spell running at the end of the partitions so far
    for rows, first, lead, last in boundaries:
        if rows == 0:
            starts.append(0)
            continue
        starts.append(lead if first and first == open_spell else 0)
        open_spell = last
    plans = []
    for i, (rows, _, lead, last) in enumerate(boundaries):
        pieces = [(i, starts[i], rows)] if starts[i] < rows else []
        if pieces and last:
            for j in range(i + 1, len(boundaries)):
                rows_j, first_j, lead_j, _ = boundaries[j]
                if rows_j == 0:
                    continue
                if first_j != last:
                    break
                pieces.append((j, 0, lead_j))
                if lead_j < rows_j:
                    break
        plans.append(pieces)
    return plans


def result_meta(mode, plugin=None, spell_column=SPELL_COLUMN, columns=()):
    """The empty result frame of `mode` for input `columns`, from the schema alone (the
    client needs the library but not the data)."""
    import pandas
    from ._plugin import find_plugin, load_plugin
    from .frames import FrameLayout, ResultColumns
    from .grouper import read_schema
    schema = read_schema(load_plugin(find_plugin(plugin)))
    mode_schema = schema.find_mode(mode)
    layout = FrameLayout(list(columns), schema.list_fields, spell_column)
    names = ([spell_column] if layout.spell is not None else [])
    names += ResultColumns(mode_schema, spell_column).names
    meta = pandas.DataFrame({name: pandas.Series([], dtype=object) for name in names})
    for name in names:
        if name.endswith("Success"):
            meta[name] = meta[name].astype(bool)
    return meta


def group_dask(ddf, mode, data=None, plugin=None, spell_column=SPELL_COLUMN, threads=1,
               aligned=False):
    """Groups the Dask DataFrame `ddf` of episodes in `mode`; a lazy Dask DataFrame of the
    results, one row per input row on the input's index, as group_frame gives them.

    `data` and `plugin` are resolved on each worker (by default from its $GROUPER_DATA and
    $GROUPER_PLUGIN, or beside its installed package). `threads`: the native threads each
    partition is grouped on (Dask's own worker threads already run partitions side by
    side). `aligned=True` promises that no spell crosses a partition boundary and skips
    the pass that finds such spells; without it the spell column is read once ahead of the
    grouping (persist `ddf` first when it is costly to read twice).
    """
    import dask
    import dask.dataframe as dd

    meta = result_meta(mode, plugin, spell_column, ddf.columns)
    meta.index = ddf._meta.index[:0]
    arguments = (mode, data, plugin, spell_column, threads)
    if aligned or spell_column not in ddf.columns:
        return ddf.map_partitions(_group_partition, *arguments, meta=meta,
                                  enforce_metadata=False)
    parts = ddf.to_delayed()
    boundaries = dask.compute(*[dask.delayed(_boundary)(part, spell_column) for part in parts])
    outputs = []
    for pieces in plan_pieces(boundaries):
        if not pieces:
            continue
        wanted = [(parts[j], start, stop) for j, start, stop in pieces]
        outputs.append(dask.delayed(_group_pieces)(wanted, *arguments))
    if not outputs:
        return dd.from_pandas(meta, npartitions=1)
    return dd.from_delayed(outputs, meta=meta, verify_meta=False)
