"""Group hospital activity into HRGs with the K_7091 plug-in: single requests, many requests
on native threads, pandas DataFrames of episodes and Dask DataFrames on a cluster, and what a
new data release moves (compare_frames)."""

import pkgutil

# A build folder holds the native extension in a k7091 folder of its own (python/k7091/ in
# it): with that folder on the path, the package finds the extension there too. This comes
# before the imports below, which load the extension.
__path__ = pkgutil.extend_path(__path__, __name__)

from ._plugin import GrouperError, UnavailableModesWarning, find_plugin
from .columns import NumericColumnsWarning
from .compare import compare_frames
from .distributed import group_dask
from .frames import UnreadColumnsWarning, read_csv
from .grouper import Grouper

__all__ = ["Grouper", "GrouperError", "NumericColumnsWarning", "UnavailableModesWarning",
           "UnreadColumnsWarning", "compare_frames", "find_plugin", "group_dask", "read_csv"]
__version__ = "1.0.0"
