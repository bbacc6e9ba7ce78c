"""Finding, loading and preparing the plug-in library.

The plug-in keeps one processor per loaded library: every Grouper of the process that
names the same library and data folder shares one load of it, and a Grouper on another data
folder, while the first is in use, gets a private copy of the library (the file copied to a
temporary folder and loaded from there, so that the system maps it as a library of its own)
rather than swapping the data under the first one.
"""

import ctypes
import json
import os
import shutil
import sys
import tempfile
import threading
import warnings
from pathlib import Path

PLUGIN_ENV = "GROUPER_PLUGIN"
DATA_ENV = "GROUPER_DATA"
# Where the build keeps the sample data, relative to the plug-in.
SAMPLE_DATA = Path("data") / "sample"


def library_name(platform=None):
    """The plug-in's file name on `platform` (by default this one): K_7091.dll on Windows,
    libK_7091.so elsewhere."""
    platform = sys.platform if platform is None else platform
    return "K_7091.dll" if platform in ("win32", "cygwin") else "libK_7091.so"


LIBRARY_NAME = library_name()


class GrouperError(Exception):
    """The plug-in could not be found, loaded or prepared, or gave an unusable answer."""


class UnavailableModesWarning(UserWarning):
    """Some grouping modes did not initialise with the data folder: their requests get the
    plug-in's not-initialised answer."""


def _installed_paths():
    """The plug-in and sample data of an installed package (the Debian package writes
    _installed.py beside it, with both paths relative to the package's folder); None for
    each when the package is not installed that way."""
    try:
        from . import _installed
    except ImportError:
        return None, None
    package = Path(__file__).resolve().parent
    return package / _installed.PLUGIN, package / _installed.SAMPLE_DATA


def find_plugin(plugin=None):
    """The plug-in to load: `plugin` when given, else $GROUPER_PLUGIN, else the library
    beside the package (in its folder or the one above it), else the one the installed
    package names, else the system's own search (libK_7091.so, or K_7091.dll on
    Windows)."""
    if plugin is not None:
        path = Path(plugin)
        if not path.is_file():
            raise GrouperError(f"the plug-in {str(path)!r} does not exist")
        return str(path.resolve())
    from_env = os.environ.get(PLUGIN_ENV)
    if from_env:
        path = Path(from_env)
        if not path.is_file():
            raise GrouperError(f"{PLUGIN_ENV} names {from_env!r}, which does not exist")
        return str(path.resolve())
    package = Path(__file__).resolve().parent
    for folder in (package, package.parent):
        if (folder / LIBRARY_NAME).is_file():
            return str(folder / LIBRARY_NAME)
    installed, _ = _installed_paths()
    if installed is not None and installed.is_file():
        return str(installed.resolve())
    return LIBRARY_NAME


def find_data(data, plugin_path):
    """The data folder, ending with the path separator the plug-in expects: `data` when
    given, else $GROUPER_DATA, else the sample data beside the plug-in, else the installed
    package's sample data."""
    if data is None:
        data = os.environ.get(DATA_ENV) or None
    if data is None:
        _, installed = _installed_paths()
        beside = Path(plugin_path).parent / SAMPLE_DATA if os.sep in plugin_path else None
        if beside is not None and beside.is_dir():
            data = beside
        elif installed is not None and installed.is_dir():
            data = installed
        elif beside is None:
            raise GrouperError(
                f"no data folder: pass data=..., set {DATA_ENV}, or keep the sample data "
                f"in {SAMPLE_DATA} beside the plug-in")
        else:
            data = beside
    folder = Path(data)
    if not folder.is_dir():
        raise GrouperError(f"the data folder {str(folder)!r} does not exist")
    return str(folder.resolve()) + os.sep


def _raw_process(library):
    """CS_Process without argument conversion, for the grouping loop: ctypes passes bytes
    as char*, a string buffer as its address and the two ints as C ints, which is what the
    export takes as long as the buffer size stays below 2 GiB (the callers see to that).
    Converting through argtypes costs more than the call itself on small requests."""
    raw = ctypes.CDLL(library._name, handle=library._handle).CS_Process
    raw.restype = ctypes.c_uint32
    return raw


def _raw_batch(library):
    """CS_ProcessBatch without argument conversion, as _raw_process; None for a plug-in
    that does not export it (an older one), which is then called request by request."""
    try:
        raw = ctypes.CDLL(library._name, handle=library._handle).CS_ProcessBatch
    except AttributeError:
        return None
    raw.restype = ctypes.c_uint32
    return raw


def _declare(library):
    library.CS_Prepare.argtypes = [ctypes.c_char_p]
    library.CS_Prepare.restype = ctypes.c_bool
    library.CS_GetSchema.argtypes = [ctypes.c_char_p, ctypes.c_uint32]
    library.CS_GetSchema.restype = ctypes.c_uint32
    library.CS_Process.argtypes = [ctypes.c_int32, ctypes.c_char_p, ctypes.c_char_p,
                                   ctypes.c_uint32]
    library.CS_Process.restype = ctypes.c_uint32
    library.CS_LastPrepareError.argtypes = []
    library.CS_LastPrepareError.restype = ctypes.c_char_p
    library.CS_LastPrepareReport.argtypes = []
    library.CS_LastPrepareReport.restype = ctypes.c_char_p
    library.CS_PluginName.argtypes = []
    library.CS_PluginName.restype = ctypes.c_char_p


class LoadedPlugin:
    """One loaded library and the data folder it is prepared with."""

    def __init__(self, path, load_from=None):
        try:
            # A CDLL (not a PyDLL) releases the GIL for the length of every call.
            self.library = ctypes.CDLL(load_from or path)
            _declare(self.library)
            self.raw_process = _raw_process(self.library)
            self.raw_batch = _raw_batch(self.library)
            from ._table import table_export
            self.table = table_export(self.library)
        except (OSError, AttributeError) as problem:
            if os.sep not in path:
                raise GrouperError(
                    f"no plug-in found: pass plugin=..., set {PLUGIN_ENV}, or keep "
                    f"{LIBRARY_NAME} beside the package ({problem})") from None
            raise GrouperError(f"the plug-in {path!r} does not load: {problem}") from None
        self.path = path
        self.folder = None
        self.preparation = None
        self.users = 0
        self.preparations = 0
        self.lock = threading.Lock()

    def acquire(self, folder, allow_damaged=False):
        """Prepares the library with `folder` unless it already is; refuses another folder
        while a Grouper still uses the first, and damaged data unless `allow_damaged`."""
        with self.lock:
            if self.folder != folder:
                if self.users > 0:
                    raise GrouperError(
                        f"the plug-in in this process is prepared with {self.folder!r}; one "
                        f"process groups with one data folder at a time (close the other "
                        f"Grouper, or use another process for {folder!r})")
                self.folder = None
                self.preparations += 1
                self.preparation = prepare(self, folder)
                self.folder = folder
            if self.preparation.damage and not allow_damaged:
                raise GrouperError(self.preparation.damage)
            self.users += 1

    def release(self):
        with self.lock:
            self.users = max(0, self.users - 1)


class Preparation:
    """What preparing the plug-in with a data folder gave: the modes that did not
    initialise, each with its reason, and why the data is damaged ("" when it is not)."""

    def __init__(self, unavailable, damage):
        self.unavailable = unavailable
        self.damage = damage


def _mode_reasons(error, modes):
    """The reasons of the modes named in the plug-in's preparation error, which runs
    "MODE: reason; MODE: reason"."""
    starts = []
    for mode in modes:
        at = 0 if error.startswith(f"{mode}: ") else error.find(f"; {mode}: ")
        if at >= 0:
            starts.append((at + 2 if at else 0, mode))
    starts.sort()
    reasons = {}
    for number, (at, mode) in enumerate(starts):
        end = starts[number + 1][0] - 2 if number + 1 < len(starts) else len(error)
        reasons[mode] = error[at + len(mode) + 2:end]
    return reasons


def _report(library):
    try:
        report = json.loads(library.CS_LastPrepareReport() or b"{}")
    except ValueError:
        return {}
    return report if isinstance(report, dict) else {}


def _damage(report, folder):
    """Why the load report calls the data damaged, naming the files; "" when it does not."""
    if report.get("damaged") is not True:
        return ""
    defects = [text for text in report.get("defects") or [] if isinstance(text, str)]
    return (f"the reference data in {folder!r} is damaged: "
            f"{'; '.join(defects) or 'the load report gives no reason'} (pass "
            f"allow_damaged=True to group with it all the same)")


def prepare(plugin, folder):
    """Prepares the library of the LoadedPlugin `plugin` with `folder`. A folder where some
    modes initialise goes on without the others, with one UnavailableModesWarning naming
    them and why; one where none does, or that does not load, is refused with the
    plug-in's reason (and the load report's defects, when it calls the data damaged)."""
    from .grouper import read_schema
    library = plugin.library
    prepared = library.CS_Prepare(folder.encode())
    reason = (library.CS_LastPrepareError() or b"").decode(errors="replace")
    report = _report(library)
    unavailable = {}
    if not prepared:
        modes = [mode.name for mode in read_schema(plugin).modes] if report.get("loaded") else []
        unavailable = _mode_reasons(reason, modes)
        if not unavailable or len(unavailable) == len(modes):
            damage = _damage(report, folder)
            raise GrouperError(f"the plug-in could not be prepared with {folder!r}: "
                               f"{reason or 'no reason given'}" + (f"; {damage}" if damage
                                                                   else ""))
        warnings.warn(
            "these grouping modes did not initialise with the data in "
            f"{folder!r}, and their requests are answered as not initialised: "
            + "; ".join(f"{mode}: {why}" for mode, why in unavailable.items()),
            UnavailableModesWarning, stacklevel=5)
    return Preparation(unavailable, _damage(report, folder))


_loaded = {}
_copies = {}  # path -> the private copies of that library loaded so far
_loaded_lock = threading.Lock()


def load_plugin(path):
    """The process's one LoadedPlugin for the library at `path`."""
    with _loaded_lock:
        if path not in _loaded:
            _loaded[path] = LoadedPlugin(path)
        return _loaded[path]


def _private_copy(path):
    """A LoadedPlugin of a copy of the library at `path`; the copy's file is removed once
    loaded (the system keeps the mapping)."""
    folder = tempfile.mkdtemp(prefix="k7091-plugin-")
    try:
        copy = os.path.join(folder, os.path.basename(path))
        shutil.copyfile(path, copy)
        return LoadedPlugin(path, load_from=copy)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def acquire_plugin(path, folder, allow_damaged=False):
    """A LoadedPlugin of the library at `path` prepared with `folder` and counted as used
    (damaged data refused unless `allow_damaged`):
    the process's own load when it holds `folder` or is free, else a private copy that holds
    it or is free, else a new private copy. A library found by the system's search (no
    folder in `path`) cannot be copied: the second folder is then refused while the first
    is in use."""
    with _loaded_lock:
        if path not in _loaded:
            _loaded[path] = LoadedPlugin(path)
        loads = [_loaded[path]] + _copies.get(path, [])
        chosen = next((load for load in loads if load.folder == folder), None)
        if chosen is None:
            chosen = next((load for load in loads if load.users == 0), None)
        if chosen is None and os.sep in path:
            chosen = _private_copy(path)
            _copies.setdefault(path, []).append(chosen)
        (chosen or loads[0]).acquire(folder, allow_damaged)
        return chosen or loads[0]


def preparations():
    """How often the plug-ins of this process were prepared."""
    with _loaded_lock:
        loads = list(_loaded.values()) + [copy for copies in _copies.values() for copy in copies]
        return sum(plugin.preparations for plugin in loads)
