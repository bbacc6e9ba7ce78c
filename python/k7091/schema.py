"""What the frames need from the schema document: each mode's fields and the list fields."""

_LIST_TYPE = "stringarray"
_FIXED = ("Id", "Errors")


class ModeSchema:
    """One grouping mode: its name, whether its spell part is only a wrapper, and its
    field names without the fixed "Id" and "Errors"."""

    def __init__(self, mode, list_fields):
        self.name = mode.get("Name", "")
        hide = mode.get("HideSpellOutput")
        self.hide_spell_output = hide if isinstance(hide, bool) else True
        self.input_episode_fields = _names(mode, "InputEpisodeFields", list_fields)
        self.output_spell_fields = _names(mode, "OutputSpellFields", list_fields)
        self.output_episode_fields = _names(mode, "OutputEpisodeFields", list_fields)


def _names(mode, key, list_fields):
    names = []
    for field in mode.get(key) or []:
        name = field.get("Name") if isinstance(field, dict) else None
        if not isinstance(name, str) or not name or name in _FIXED:
            continue
        if field.get("Type") == _LIST_TYPE:
            list_fields.add(name)
        names.append(name)
    return names


class Schema:
    def __init__(self, document):
        modes = (document.get("SpellEpisode") or {}).get("Modes")
        if not isinstance(modes, list):
            raise ValueError("the plug-in's schema document has no list of modes")
        self.list_fields = set()
        self.modes = [ModeSchema(mode, self.list_fields) for mode in modes
                      if isinstance(mode, dict) and mode.get("Name")]

    def find_mode(self, name):
        """The mode as the plug-in spells it or, failing that, in any case."""
        for mode in self.modes:
            if mode.name == name:
                return mode
        for mode in self.modes:
            if mode.name.upper() == str(name).upper():
                return mode
        raise ValueError(f"there is no grouping mode {name!r}; the modes are "
                         f"{', '.join(mode.name for mode in self.modes)}")
