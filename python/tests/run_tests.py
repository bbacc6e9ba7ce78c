"""Runs the Python package's tests with pytest, or says which Debian package is missing and
exits with 77, the code the test runner counts as skipped."""

import importlib.util
import sys

NEEDED = [("pytest", "python3-pytest"), ("pandas", "python3-pandas"),
          ("dask", "python3-dask"), ("distributed", "python3-distributed"),
          ("pip", "python3-pip"), ("setuptools", "python3-setuptools")]


def main():
    missing = [package for module, package in NEEDED if importlib.util.find_spec(module) is None]
    if missing:
        print(f"skipped: the Python package's tests need {', '.join(missing)} "
              f"(scripts/install-deps.sh installs them)")
        return 77
    import pytest
    return pytest.main(["-q", "-rs", "-p", "no:cacheprovider", *sys.argv[1:]])


if __name__ == "__main__":
    sys.exit(main())
