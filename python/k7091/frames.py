"""Grouping pandas DataFrames of episodes by the CSV rules of the `grouper` host.

One row per episode. Adjacent rows with the same spell key ("SpellId", a column or an index
level) form one spell, and rows of one spell apart are refused; a row without a key is a
spell of its own. "Id" is the episode's identifier. A list field (Diagnosis, Procedure,
...: the fields the schema types "stringarray") comes from numbered columns, Diagnosis_1,
Diagnosis_2, ..., or from one column of codes separated by ";". An empty cell (or a missing
value) is an absent field; the cells' values become texts as k7091.columns says. The
plug-in's table export builds the requests and reads the answers.

The result has one row per input row, on the input's index, with the host's CSV output
columns: the spell identifier (when the input has the column) and "Id", the mode's output
items (a list joined with ";"), "Success" and "Errors" in readable form. A mode that also
reports its spell as a whole (APC) adds the spell's items as "Spell..." columns with
"SpellSuccess" and "SpellErrors".
"""

import json.encoder
import warnings

import numpy
import pandas

from ._plugin import GrouperError
from .columns import NumericColumnsWarning, column_texts

ID_COLUMN = "Id"
SPELL_COLUMN = "SpellId"
_SPELL_PREFIX = "Spell"
# A text as a JSON string (the C writer of the json module).
_quoted = json.encoder.encode_basestring


def _split_numbered(column, list_fields):
    """("Diagnosis", 12) for "Diagnosis_12" when the name before the last underscore is a
    list field and all after it are digits; None otherwise."""
    underscore = column.rfind("_")
    if underscore <= 0 or underscore + 1 == len(column):
        return None
    suffix = column[underscore + 1:]
    if len(suffix) > 9 or not all("0" <= c <= "9" for c in suffix):
        return None
    name = column[:underscore]
    return (name, int(suffix)) if name in list_fields else None


class FrameLayout:
    """How the columns of a frame map onto a grouping request."""

    def __init__(self, columns, list_fields, spell_column=SPELL_COLUMN):
        self.spell = None  # column positions
        self.id = None
        self.singles = []  # (name, position) in column order
        self.lists = {}    # name -> ("whole", position) or ("numbered", [(number, position)])
        seen = set()
        for position, column in enumerate(columns):
            name = column if isinstance(column, str) else str(column)
            if not name:
                raise ValueError(f"column {position + 1} of the frame has no name")
            if name in seen:
                raise ValueError(f'the frame names the column "{name}" twice')
            seen.add(name)
            numbered = _split_numbered(name, list_fields)
            if name == spell_column:
                self.spell = position
            elif numbered is not None:
                kind, entries = self.lists.setdefault(numbered[0], ("numbered", []))
                if kind != "numbered":
                    raise self._both_forms(numbered[0])
                entries.append((numbered[1], position))
            elif name in list_fields:
                if name in self.lists:
                    raise self._both_forms(name)
                self.lists[name] = ("whole", position)
            else:
                if name == ID_COLUMN:
                    self.id = position
                self.singles.append((name, position))
        for name, (kind, entries) in self.lists.items():
            if kind != "numbered":
                continue
            entries.sort()
            for before, after in zip(entries, entries[1:]):
                if before[0] == after[0]:
                    raise ValueError(f'two columns give entry {after[0]} of the list "{name}"')

    @staticmethod
    def _both_forms(name):
        return ValueError(f'the list "{name}" is given both as one column and as numbered '
                          f'columns; use one form')

    def columns_by_field(self, columns):
        """(field, column name) for every column that gives a field."""
        pairs = [(position, name) for name, position in self.singles]
        for name, (kind, where) in self.lists.items():
            positions = [where] if kind == "whole" else [position for _, position in where]
            pairs += [(position, name) for position in positions]
        return [(name, str(columns[position])) for position, name in sorted(pairs)]


def spell_column_name(field):
    """The result column of a spell item: "SpellHRG" for "HRG", "SpellSSC" as it stands."""
    return field if field.startswith(_SPELL_PREFIX) else _SPELL_PREFIX + field


class ResultColumns:
    """The result columns of a mode and how an answer fills one row of them per episode."""

    def __init__(self, mode, spell_column):
        self.mode = mode
        self.spell_column = spell_column
        self.names = [ID_COLUMN] + list(mode.output_episode_fields)
        if not mode.hide_spell_output:
            self.names += [spell_column_name(field) for field in mode.output_spell_fields]
            self.names += [_SPELL_PREFIX + "Success", _SPELL_PREFIX + "Errors"]
        self.names += ["Success", "Errors"]


def _warn_unread(layout, columns, mode):
    """Warns once about columns that give fields the mode does not read, so that a misspelt
    "Diagnosis_1" or a frame read with the wrong delimiter does not pass as blank fields."""
    read = set(mode.input_episode_fields) | {ID_COLUMN}
    unread = [column for field, column in layout.columns_by_field(columns) if field not in read]
    if unread:
        warnings.warn(f"the {mode.name} mode does not read the columns "
                      f"{', '.join(unread)}: they are sent but change nothing",
                      UnreadColumnsWarning, stacklevel=4)


class UnreadColumnsWarning(UserWarning):
    """A frame has columns that the mode does not read."""


# A frame is grouped in chunks of about this many rows (cut where a spell starts): the
# plug-in groups one chunk while this thread writes the next one's columns and reads the
# last one's output, and the memory beyond the frames stays that of a few chunks.
_CHUNK_ROWS = 1 << 15
_SUCCESS = "Success"


def _warn_numeric(names):
    if names:
        held = f"the column {names[0]} holds" if len(names) == 1 else \
            f"the columns {', '.join(names)} hold"
        warnings.warn(
            f"{held} numbers, so leading zeros may be gone "
            f'("01" read as 1, which the plug-in finds invalid); read the file with '
            f"k7091.read_csv(path), or pandas.read_csv(path, dtype=str, "
            f"keep_default_na=False)", NumericColumnsWarning, stacklevel=4)


def _spell_keys(frame, layout, spell_column):
    """The texts of the spell keys, from the spell column or an index level of that name;
    None when there is neither. Whether the key is in a numbered column."""
    if layout.spell is not None:
        return column_texts(frame.iloc[:, layout.spell], spell_column)
    if spell_column in [name for name in frame.index.names if name is not None]:
        level = frame.index.get_level_values(spell_column)
        return column_texts(pandas.Series(level, copy=False), spell_column)
    return None, False


def spell_starts(keys, labels, spell_column):
    """The first row of each spell, and the row count after the last: adjacent rows with
    the same key form a spell, a row with a blank key is a spell of its own. The rows of
    one spell that are not adjacent are refused, naming the spell and the rows."""
    count = len(keys)
    if count == 0:
        return numpy.zeros(1, dtype=numpy.int64)
    values = numpy.array(keys, dtype=object)
    blank = values == ""
    starting = numpy.ones(count, dtype=bool)
    starting[1:] = (values[1:] != values[:-1]) | blank[1:]
    starts = numpy.flatnonzero(starting)
    runs = pandas.Series(values[starts])
    again = runs.duplicated() & (runs != "")
    if again.any():
        key = runs[again].iloc[0]
        rows = numpy.flatnonzero(values == key)
        shown = ", ".join(repr(labels[row]) for row in rows[:4])
        raise ValueError(
            f'the rows of the spell "{key}" are not together (rows {shown}'
            f'{", ..." if len(rows) > 4 else ""}): sort the frame by its spell first, keeping '
            f'the episodes in order, for example frame.sort_values("{spell_column}", '
            f'kind="stable")')
    return numpy.append(starts, count)


class _TablePlan:
    """The plan of the table export for a frame's layout, and which columns it sends."""

    def __init__(self, layout, columns, mode, trace):
        self.positions = []  # the frame's columns sent, after the spell key in place 0
        lines = ["G\t" + _quoted(mode.name), "I\t0"]
        for name, position in layout.singles:
            lines.append(f"S\t{_quoted(name)}\t{self._column(position)}")
        for name, (kind, where) in layout.lists.items():
            if kind == "whole":
                lines.append(f"W\t{_quoted(name)}\t{self._column(where)}")
            else:
                numbers_ = ",".join(str(self._column(position)) for _, position in where)
                lines.append(f"N\t{_quoted(name)}\t{numbers_}")
                # Its errors name the columns the user wrote, as the host's CSV output does.
                written = [str(columns[position]) for _, position in where]
                if not any(set(text) & set("\t\n") for text in written + [name]):
                    lines.append("\t".join(["U", name] + written))
        lines += [f"E\t{field}" for field in mode.output_episode_fields]
        if mode.hide_spell_output:
            lines.append("H")
        else:
            lines += [f"P\t{field}" for field in mode.output_spell_fields]
        if trace:
            lines.append("T")
        self.text = "\n".join(lines).encode()

    def _column(self, position):
        self.positions.append(position)
        return len(self.positions)


def _chunks(starts, rows_wanted=_CHUNK_ROWS):
    """(first spell, end spell) of each chunk of about `rows_wanted` rows."""
    spells = len(starts) - 1
    first = 0
    while first < spells:
        end = int(numpy.searchsorted(starts, starts[first] + rows_wanted, side="left"))
        end = min(max(end, first + 1), spells)
        yield first, end
        first = end


def _joined(texts):
    """The cells as the table export takes them, each ended by a NUL (the export refuses a
    column with more cells than rows, which a NUL in a cell would give); TypeError when a
    cell is not a str (or `texts` is None). Leaves "" at the end of `texts`."""
    if texts is None:
        raise TypeError("not a column of texts")
    texts.append("")
    try:
        return "\0".join(texts).encode()
    except TypeError:
        texts.pop()
        raise


def group_frame(grouper, frame, mode, spell_column=SPELL_COLUMN, threads=None, trace=False):
    """Groups the episodes of `frame` in `mode` with `grouper`."""
    from ._batch import BlockPipeline
    from ._table import Chunk, group_chunk

    export = grouper._plugin.table
    if export is None:
        raise GrouperError("this plug-in has no table export (CS_ProcessTable): group_frame "
                           "needs the plug-in built with this package")
    schema = grouper.modes()
    mode_schema = schema.find_mode(mode)
    columns = list(frame.columns)
    layout = FrameLayout(columns, schema.list_fields, spell_column)
    _warn_unread(layout, columns, mode_schema)
    plan = _TablePlan(layout, columns, mode_schema, trace)
    names = [str(columns[position]) for position in plan.positions]
    keys, keys_numeric = _spell_keys(frame, layout, spell_column)
    rows = len(frame)
    id_at = plan.positions.index(layout.id) if layout.id is not None else None
    numeric = [spell_column] if keys_numeric else []
    if keys is None:
        starts = numpy.arange(rows + 1)
    else:
        starts = spell_starts(keys, frame.index, spell_column)

    results = ResultColumns(mode_schema, spell_column)
    outputs_names = results.names[1:] + (_trace_names(mode_schema) if trace else [])
    bool_names = [name for name in outputs_names if name.endswith(_SUCCESS)]
    text_names = [name for name in outputs_names if not name.endswith(_SUCCESS)]
    # The text columns fill one block of objects in place, column by column (its order is
    # that of the frame's own storage, which takes it without a copy).
    block = numpy.empty((rows, len(text_names)), dtype=object, order="F")
    outcomes = {name: numpy.zeros(rows, dtype=bool) for name in bool_names}
    ids = []

    def take(outputs, first):
        column = 0
        for name, (cells, flags) in zip(outputs_names, outputs):
            end = first + len(flags)
            if name in outcomes:
                outcomes[name][first:end] = flags
                continue
            block[first:end, column] = cells
            column += 1

    def chunk_of(first, end):
        """The chunk of spells first to end: its columns converted and joined."""
        row_first, row_end = int(starts[first]), int(starts[end])
        joined, texts = [], []
        for position, name in zip(plan.positions, names):
            column = frame.iloc[row_first:row_end, position]
            cells = column.to_numpy().tolist() if column.dtype == object else None
            try:
                # A column of texts only joins at once; any other cell stops the join.
                joined.append(_joined(cells))
            except TypeError:
                cells, is_numeric = column_texts(column, name)
                if is_numeric and name not in numeric:
                    numeric.append(name)
                joined.append(_joined(cells))
            texts.append(cells)
        chunk_ids = texts[id_at][:-1] if id_at is not None else [""] * (row_end - row_first)
        ids.extend(chunk_ids)
        spell_ids = keys[row_first:row_end] if keys is not None else chunk_ids
        return Chunk([_joined(list(spell_ids))] + joined, row_end - row_first,
                     starts[first:end + 1] - row_first, [spell_column] + names)

    threads = max(1, int(threads or 1))

    def call(chunk, _count, entering):
        entering()
        return group_chunk(export, plan.text, chunk, threads)

    with BlockPipeline(call) as pipeline:
        pending = None
        for first, end in _chunks(starts):
            job = pipeline.start(chunk_of(first, end), int(starts[first]))
            if pending is not None:
                take(pending.result(), pending.count)
            pending = job
        if pending is not None:
            take(pending.result(), pending.count)
    _warn_numeric(numeric)
    result = pandas.DataFrame(block, index=frame.index, columns=text_names, copy=False)
    for name in bool_names:
        result.insert(outputs_names.index(name), name, outcomes[name])
    result.insert(0, ID_COLUMN, _absent_as_none(ids))
    if layout.spell is not None:
        result.insert(0, spell_column, _absent_as_none(keys))
    return result


def _trace_names(mode):
    return ([] if mode.hide_spell_output else [_SPELL_PREFIX + "Trace"]) + ["Trace"]


def _absent_as_none(texts):
    values = numpy.empty(len(texts), dtype=object)
    values[:] = texts
    values[values == ""] = None
    return values


def read_csv(path, **options):
    """Reads a CSV extract with every column as text, as the host reads it: "01" stays
    "01", and an empty cell is "" (an absent item). Other options go to pandas.read_csv."""
    import pandas as pd
    options.setdefault("dtype", str)
    options.setdefault("keep_default_na", False)
    return pd.read_csv(path, **options)
