"""The columns of a DataFrame as the texts of their cells, converted column by column.

A column of text goes as it is, a missing cell (None, NaN, pandas.NA) as "" (an absent
item); integers as their decimal text, floats that hold whole numbers (a column of whole
numbers with gaps) likewise, dates as eight digits, year first. A column that holds
another kind of value (booleans, fractions) is a TypeError naming it.
"""

import numpy
import pandas

from .values import ABSENT, item_text


class NumericColumnsWarning(UserWarning):
    """Columns that give fields hold numbers: leading zeros may be gone (01 read as 1)."""


def _object_texts(values, name):
    """The texts of an array of objects; whether one of them was a number."""
    if pandas.api.types.infer_dtype(values, skipna=False) == "string":
        return values.tolist(), False  # no cell is missing
    inferred = pandas.api.types.infer_dtype(values, skipna=True)
    if inferred in ("string", "empty"):
        missing = pandas.isna(values)
        if missing.any():
            values = values.copy()
            values[missing] = ""
        return values.tolist(), False
    texts = []
    for value in values.tolist():
        text = item_text(value, name)
        texts.append("" if text is ABSENT else text)
    return texts, inferred in ("integer", "floating", "mixed-integer-float", "mixed-integer",
                               "decimal")


def _float_texts(values, name):
    missing = numpy.isnan(values)
    present = values[~missing]
    fractions = present[present != numpy.floor(present)]
    if len(fractions) or not numpy.isfinite(present).all():
        bad = fractions[0] if len(fractions) else present[~numpy.isfinite(present)][0]
        raise TypeError(f"the column {name} holds {bad!r}, which is not a whole number; the "
                        f"plug-in reads items as text (convert the column to str)")
    texts = numpy.where(missing, 0, values).astype(numpy.int64).astype(str).astype(object)
    texts[missing] = ""
    return texts.tolist()


def column_texts(column, name):
    """The texts of a pandas Series' cells ("" for a missing one), and whether the column
    holds numbers."""
    dtype = column.dtype
    if pandas.api.types.is_bool_dtype(dtype):
        raise TypeError(f"the column {name} holds booleans; the plug-in reads items as text")
    if isinstance(dtype, pandas.CategoricalDtype):
        return column_texts(column.astype(dtype.categories.dtype), name)
    if pandas.api.types.is_extension_array_dtype(dtype):
        return _object_texts(column.to_numpy(dtype=object, na_value=None), name)
    if dtype.kind in "iu":
        return column.to_numpy().astype(str).astype(object).tolist(), True
    if dtype.kind == "f":
        return _float_texts(column.to_numpy(), name), True
    if dtype.kind == "M":
        return column.dt.strftime("%Y%m%d").fillna("").tolist(), False
    if dtype.kind == "O":
        return _object_texts(column.to_numpy(), name)
    raise TypeError(f"the column {name} holds values of type {dtype}; the plug-in reads items "
                    f"as text")
