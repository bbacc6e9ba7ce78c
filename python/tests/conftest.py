"""Shared fixtures: the built plug-in, the enciphered sample data, the host and the example
requests, all named by the build through the environment."""

import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

import k7091


def _path_from_env(name):
    value = os.environ.get(name)
    if not value:
        pytest.exit(f"{name} is not set: run these tests through ctest", returncode=2)
    return Path(value)


@pytest.fixture(scope="session")
def plugin_path():
    return _path_from_env("GROUPER_PLUGIN")


@pytest.fixture(scope="session")
def sample_data():
    return _path_from_env("GROUPER_DATA")


@pytest.fixture(scope="session")
def host_path():
    return _path_from_env("GROUPER_HOST")


@pytest.fixture(scope="session")
def source_dir():
    return _path_from_env("GROUPER_SOURCE_DIR")


@pytest.fixture(scope="session")
def grouper(sample_data, plugin_path):
    """The process's Grouper over the sample data (a process holds one data folder)."""
    with k7091.Grouper(data=str(sample_data), plugin=str(plugin_path)) as shared:
        yield shared


@pytest.fixture(scope="session")
def examples(source_dir):
    """The example requests of a mode, by its short name in lower case."""
    def read(mode):
        lines = (source_dir / "examples" / f"{mode}.jsonl").read_text().splitlines()
        return [json.loads(line) for line in lines if line.strip()]
    return read


@pytest.fixture
def run_python():
    """Runs Python code in a fresh interpreter (for what changes a process's one plug-in);
    returns the completed process."""
    def run(code, env=None, cwd=None):
        environment = dict(os.environ)
        environment.update(env or {})
        return subprocess.run([sys.executable, "-c", code], env=environment, cwd=cwd,
                              capture_output=True, text=True, timeout=120)
    return run
