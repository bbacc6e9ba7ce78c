"""Grouping pandas DataFrames of episodes by the CSV rules of the `grouper` host.

One row per episode. Consecutive rows with the same spell identifier ("SpellId") form one
spell; a row without one is a spell of its own. "Id" is the episode's identifier. A list
field (Diagnosis, Procedure, ...: the fields the schema types "stringarray") comes from
numbered columns, Diagnosis_1, Diagnosis_2, ..., or from one column of codes separated by
";". An empty cell (or a missing value) is an absent field.

The result has one row per input row, on the input's index, with the host's CSV output
columns: the spell identifier (when the input has the column) and "Id", the mode's output
items (a list joined with ";"), "Success" and "Errors" in readable form. A mode that also
reports its spell as a whole (APC) adds the spell's items as "Spell..." columns with
"SpellSuccess" and "SpellErrors".
"""

import datetime
import json.encoder
import math
import numbers
import warnings

ID_COLUMN = "Id"
SPELL_COLUMN = "SpellId"
_SPELL_PREFIX = "Spell"
_ERROR_SEPARATOR = "; "
_BLANKS = " \t"
# A text as a JSON string (the C writer of the json module).
_quoted = json.encoder.encode_basestring


def cell_text(value):
    """A cell as the text of an item; None for an absent field."""
    kind = type(value)
    if kind is str:
        return value or None
    if value is None:
        return None
    if kind is float:
        return None if value != value else (str(int(value)) if value.is_integer()
                                            else repr(value))
    if kind is int:
        return str(value)
    if isinstance(value, str):
        return value or None
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        number = float(value)
        if math.isnan(number):
            return None
        # A column of whole numbers with gaps arrives as floats: 64.0 is the item "64".
        return str(int(number)) if number.is_integer() else repr(number)
    if isinstance(value, (datetime.date, datetime.datetime)):
        try:
            return value.strftime("%Y%m%d")
        except ValueError:  # NaT
            return None
    try:
        import pandas
        if pandas.isna(value):
            return None
    except (ImportError, TypeError, ValueError):
        pass
    return str(value) or None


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

    def spell_of(self, row):
        return (cell_text(row[self.spell]) or "") if self.spell is not None else ""

    def id_of(self, row):
        return (cell_text(row[self.id]) or "") if self.id is not None else ""

    def episode(self, row):
        """The row as the JSON text of an episode object: absent fields left out, a list
        without its empty trailing entries but with the empty ones between codes, so that
        positions stay those of the columns."""
        members = []
        for name, position in self.singles:
            text = cell_text(row[position])
            if text is not None:
                members.append(_quoted(name) + ":" + _quoted(text))
        for name, (kind, where) in self.lists.items():
            if kind == "whole":
                cell = cell_text(row[where]) or ""
                codes = [code.strip(_BLANKS) for code in cell.split(";")]
            else:
                codes = [cell_text(row[position]) or "" for _, position in where]
            while codes and not codes[-1]:
                codes.pop()
            if codes:
                members.append(_quoted(name) + ":[" + ",".join(map(_quoted, codes)) + "]")
        return "{" + ",".join(members) + "}"


def spells(layout, rows):
    """The rows cut into spells: lists of consecutive row numbers."""
    spell_rows, current = [], None
    spell_ids = ([layout.spell_of(row) for row in rows] if layout.spell is not None
                 else [""] * len(rows))
    for number, spell in enumerate(spell_ids):
        if spell_rows and spell and spell == current:
            spell_rows[-1].append(number)
        else:
            spell_rows.append([number])
        current = spell
    return spell_rows


def requests_of(layout, mode_name, rows, spell_rows):
    """The JSON text of each spell's grouping request, as the host builds it."""
    group = '{"Group":' + _quoted(mode_name) + ',"Spell":{'
    requests = []
    for numbers_ in spell_rows:
        first = rows[numbers_[0]]
        spell_id = layout.spell_of(first) if layout.spell is not None else layout.id_of(first)
        episodes = ",".join([layout.episode(rows[number]) for number in numbers_])
        named = '"Id":' + _quoted(spell_id) + "," if spell_id else ""
        requests.append(group + named + '"Episodes":[' + episodes + "]}}")
    return requests


def _readable(error):
    field = _text(error.get("Field"))
    message = _text(error.get("Message"))
    value = _text(error.get("Value"))
    index = _text(error.get("Index"))
    text = field
    if field and message:
        text += " " if "a" <= message[0] <= "z" else ": "
    text += message
    if value:
        text += f' (value "{value}"' + (f", index {index}" if index else "") + ")"
    elif index:
        text += f" (index {index})"
    return text


def _text(value):
    return value if isinstance(value, str) else ""


def _item(part, name):
    value = part.get(name)
    if isinstance(value, str):
        return value
    if isinstance(value, list):
        return ";".join(entry for entry in value if isinstance(entry, str))
    return ""


def _errors(part):
    errors = part.get("Errors")
    if not isinstance(errors, list):
        return []
    return [_readable(error) for error in errors if isinstance(error, dict)]


def _success(part):
    return part.get("Success") is True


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

    def rows(self, answer, spell_id, episode_ids, with_spell_id):
        spell = answer if isinstance(answer, dict) else {}
        episodes = spell.get("Episodes")
        episodes = episodes if isinstance(episodes, list) else []
        spell_errors = _errors(spell)
        mode = self.mode
        out = []
        for i, episode_id in enumerate(episode_ids):
            episode = episodes[i] if i < len(episodes) and isinstance(episodes[i], dict) else {}
            row = [spell_id] if with_spell_id else []
            row.append(episode_id)
            row += [_item(episode, field) for field in mode.output_episode_fields]
            errors = _errors(episode)
            success = _success(episode)
            if mode.hide_spell_output:
                # The spell only wraps the row: its outcome is the row's.
                success = success and _success(spell)
                errors = spell_errors + errors
            else:
                row += [_item(spell, field) for field in mode.output_spell_fields]
                row += [_success(spell), _ERROR_SEPARATOR.join(spell_errors)]
            row += [success, _ERROR_SEPARATOR.join(errors)]
            out.append(row)
        return out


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


def group_frame(grouper, frame, mode, spell_column=SPELL_COLUMN, threads=None):
    """Groups the episodes of `frame` in `mode` with `grouper`."""
    import pandas

    schema = grouper.modes()
    mode_schema = schema.find_mode(mode)
    columns = list(frame.columns)
    layout = FrameLayout(columns, schema.list_fields, spell_column)
    _warn_unread(layout, columns, mode_schema)
    results = ResultColumns(mode_schema, spell_column)
    with_spell_id = layout.spell is not None
    names = ([spell_column] if with_spell_id else []) + results.names

    rows = frame.to_numpy(dtype=object)
    spell_rows = spells(layout, rows)
    answers = grouper.group_many(requests_of(layout, mode_schema.name, rows, spell_rows),
                                 threads=threads)
    table = []
    for numbers_, answer in zip(spell_rows, answers):
        first = rows[numbers_[0]]
        spell_id = layout.spell_of(first)
        episode_ids = [layout.id_of(rows[number]) for number in numbers_]
        table += results.rows(answer, spell_id, episode_ids, with_spell_id)
    result = pandas.DataFrame(table, columns=names, index=frame.index, dtype=object)
    for name in names:
        if name.endswith("Success"):
            result[name] = result[name].astype(bool)
    return result
