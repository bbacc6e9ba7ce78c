"""Group hospital activity into HRGs with the K_7091 plug-in: single requests, many requests
on native threads, pandas DataFrames of episodes and Dask DataFrames on a cluster."""

from ._plugin import GrouperError, UnavailableModesWarning, find_plugin
from .columns import NumericColumnsWarning
from .distributed import group_dask
from .frames import UnreadColumnsWarning, read_csv
from .grouper import Grouper

__all__ = ["Grouper", "GrouperError", "NumericColumnsWarning", "UnavailableModesWarning",
           "UnreadColumnsWarning", "find_plugin", "group_dask", "read_csv"]
__version__ = "1.0.0"
