"""The native block writer and answer reader (the _native extension) when the package was
built with it; None otherwise (no Python development files at the build, Windows, a pip
install from the sources), and group_many then writes and reads its blocks in Python."""

# The version of the extension's functions this package calls.
_INTERFACE = 1


def _load():
    try:
        from . import _native
    except ImportError:
        return None
    return _native if getattr(_native, "INTERFACE", None) == _INTERFACE else None


NATIVE = _load()
