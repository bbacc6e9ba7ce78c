"""What a new data release moves: the same episodes grouped under two releases, the fields
that changed and the HRG migration matrix, as `grouper compare` writes them.

The compared fields are the HRGs, the grouping method flags, the unbundled HRGs, success and
the errors of each episode and, in a mode that reports its spell as a whole (APC), the
spell's (as "SpellHRG", ..., once per spell with an empty "Id"). The matrix counts each
episode's HRG, or the spell's HRG in such a mode.
"""

from .frames import SPELL_COLUMN
from .grouper import Grouper

_COMPARED_ITEMS = ("HRG", "GroupingMethodFlag", "UnbundledHRG")
_CHANGE_COLUMNS = ["Mode", SPELL_COLUMN, "Id", "Field", "Old", "New"]
_MATRIX_COLUMNS = ["Mode", "OldHRG", "NewHRG", "Count", "Share"]


def _grouper(release):
    """A Grouper for `release`: a Grouper as it is, or a data folder to prepare one with."""
    return release if isinstance(release, Grouper) else Grouper(data=str(release))


def _require_mode(grouper, mode, which):
    """Raises ValueError when the release of `grouper` has the data of every mode but
    `mode`: its episodes would get the plug-in's not-initialised answer, not a comparison."""
    for name, reason in grouper.unavailable_modes.items():
        if name.upper() == str(mode).upper():
            raise ValueError(f"{name} is not initialised by the {which} release ({reason}), "
                             f"so its episodes cannot be compared")


def _text(value):
    if isinstance(value, bool) or type(value).__name__ == "bool_":
        return "true" if value else "false"
    return "" if value is None else str(value)


def _compared_fields(columns):
    """The episode fields and the spell fields of a result frame that are compared."""
    episode = [name for name in _COMPARED_ITEMS if name in columns] + ["Success", "Errors"]
    spell = [name for name in ["Spell" + item for item in _COMPARED_ITEMS]
             + ["SpellSuccess", "SpellErrors"] if name in columns]
    return episode, spell


def _spell_ids(result, spell_column):
    """Each row's spell identifier as text, from the spell column or, where the frame keeps
    the key in its index, the index level of that name; None when there is neither."""
    if spell_column in result.columns:
        return [_text(value) for value in result[spell_column]]
    if spell_column in [name for name in result.index.names if name is not None]:
        return [_text(value) for value in result.index.get_level_values(spell_column)]
    return None


def _spell_starts(ids, count):
    """For each row, whether it starts a spell: consecutive rows of one spell identifier
    form one spell; a row without one is a spell of its own."""
    if ids is None:
        return [True] * count
    return [i == 0 or not ids[i] or ids[i] != ids[i - 1] for i in range(count)]


def compare_frames(frame, mode, old, new, spell_column=SPELL_COLUMN, threads=None,
                   unchanged=False):
    """Groups the episodes of `frame` in `mode` under the releases `old` and `new` (each a
    Grouper, or a data folder to open one on) and returns (changes, matrix) DataFrames.

    `changes` has one row per changed field: Mode, SpellId, Id, Field, Old and New (the
    values as text; success as "true" or "false"), in input order; unchanged=True adds a row for
    each unchanged episode with an empty Field and its HRG under both. `matrix` has one row
    per (old HRG, new HRG) pair, unchanged ones included: Mode, OldHRG, NewHRG, Count and
    Share, the fraction of the parts that had the old HRG. A mode that either release does
    not initialise raises ValueError, saying which release and why."""
    import pandas

    old, new = _grouper(old), _grouper(new)
    _require_mode(old, mode, "old")
    _require_mode(new, mode, "new")
    older = old.group_frame(frame, mode, spell_column=spell_column, threads=threads)
    newer = new.group_frame(frame, mode, spell_column=spell_column, threads=threads)
    mode_name = old.modes().find_mode(mode).name
    episode_fields, spell_fields = _compared_fields(older.columns)
    ids = _spell_ids(older, spell_column)
    starts = _spell_starts(ids, len(older))
    with_spell_id = ids is not None
    changes, cells = [], {}
    old_rows = older.to_dict("records")
    new_rows = newer.to_dict("records")
    for i, (before, after) in enumerate(zip(old_rows, new_rows)):
        spell_id = ids[i] if with_spell_id else ""
        found = []
        if starts[i]:
            for field in spell_fields:
                if _text(before[field]) != _text(after[field]):
                    found.append(("", field, _text(before[field]), _text(after[field])))
        episode_id = _text(before["Id"])
        for field in episode_fields:
            if _text(before[field]) != _text(after[field]):
                found.append((episode_id, field, _text(before[field]), _text(after[field])))
        changes += [[mode_name, spell_id, *change] for change in found]
        if unchanged and not found:
            hrg = _text(before.get("HRG"))
            changes.append([mode_name, spell_id, episode_id, "", hrg, hrg])
        if "SpellHRG" in spell_fields:
            if starts[i]:
                key = (_text(before["SpellHRG"]), _text(after["SpellHRG"]))
                cells[key] = cells.get(key, 0) + 1
        else:
            key = (_text(before.get("HRG")), _text(after.get("HRG")))
            cells[key] = cells.get(key, 0) + 1
    from_old = {}
    for (old_hrg, _), count in cells.items():
        from_old[old_hrg] = from_old.get(old_hrg, 0) + count
    ordered = sorted(cells.items(), key=lambda cell: (cell[0][0], -cell[1], cell[0][1]))
    matrix = pandas.DataFrame(
        [[mode_name, old_hrg, new_hrg, count, count / from_old[old_hrg]]
         for (old_hrg, new_hrg), count in ordered], columns=_MATRIX_COLUMNS)
    columns = _CHANGE_COLUMNS if with_spell_id else [c for c in _CHANGE_COLUMNS
                                                     if c != SPELL_COLUMN]
    if not with_spell_id:
        changes = [[row[0]] + row[2:] for row in changes]
    return pandas.DataFrame(changes, columns=columns, dtype=object), matrix
