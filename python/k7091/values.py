"""Python values as the plug-in reads them: every item of a request is text.

An integer is sent as its decimal text (a float that holds a whole number too: a column of
whole numbers with gaps arrives as floats), a date as eight digits, year first, and a
missing value (None, NaN, pandas.NA, NaT) as an absent item; a list keeps its positions, a
missing entry becoming "". A value of any other type (a bool, a fraction, an object) is a
TypeError naming its field, since the plug-in would read it as a blank item.
"""

import datetime
import math
import numbers
import re
from collections.abc import Mapping

class _NonTextScan:
    """Finds where a request's JSON text holds a value that is neither text, an object nor a
    list: the JSON writer puts a value right after ":", "," or "[", so a number, true,
    false, null, NaN or Infinity starts with another byte than '"', "{" or "[". Inside a
    text the patterns may match too; that request is then only looked at more closely. One
    pattern for each of the three bytes, each beginning with its byte, is searched twice as
    fast as one pattern beginning with any of them."""

    _PATTERNS = [re.compile(rb':[^"{\[]'), re.compile(rb',[^"{\[]'),
                 re.compile(rb'\[[^"{\[\]]')]

    def search(self, text):
        return any(pattern.search(text) for pattern in self._PATTERNS)


NON_TEXT_VALUE = _NonTextScan()
# The members that are not items: the root's "Trace" flag.
_FLAGS = {"Trace"}


class _Absent:
    """An item left out of the request."""


ABSENT = _Absent()


def is_missing(value):
    """Whether `value` is one of the missing values (None, NaN, pandas.NA, NaT)."""
    if value is None:
        return True
    if isinstance(value, float):
        return math.isnan(value)
    kind = type(value).__name__
    if kind in ("NAType", "NaTType"):
        return True
    return False


def item_text(value, field):
    """The text of an item, ABSENT for a missing value; TypeError for another type."""
    if isinstance(value, str):
        return value
    if is_missing(value):
        return ABSENT
    if isinstance(value, bool) or getattr(value, "dtype", None) is not None and \
            getattr(value.dtype, "kind", "") == "b":
        raise TypeError(f"{field} is a boolean ({value!r}); the plug-in reads items as text")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        number = float(value)
        if math.isnan(number):
            return ABSENT
        if number.is_integer():
            return str(int(number))
        raise TypeError(f"{field} is {value!r}, which is not a whole number; the plug-in "
                        f"reads items as text (send it as a str)")
    if isinstance(value, (datetime.date, datetime.datetime)):
        return value.strftime("%Y%m%d")
    raise TypeError(f"{field} is a {type(value).__name__} ({value!r:.60}); the plug-in "
                    f"reads items as text, lists of text and objects")


def plain(value, field="the request"):
    """`value` with every item as text and missing items left out (see the module)."""
    if isinstance(value, Mapping):
        members = {}
        for name, member in value.items():
            if name in _FLAGS and isinstance(member, bool):
                members[name] = member
                continue
            converted = plain(member, name)
            if converted is not ABSENT:
                members[name] = converted
        return members
    if isinstance(value, (list, tuple)):
        entries = []
        for entry in value:
            converted = plain(entry, field)
            entries.append("" if converted is ABSENT else converted)
        return entries
    return item_text(value, field)
