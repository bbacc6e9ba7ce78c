"""The package installs with Debian's pip and setuptools, offline, and finds a plug-in kept
beside it."""

import os
import shutil
import subprocess
import sys

import pytest

import k7091


def _sanitizer_environment():
    """What a plug-in built with the sanitizers needs in a process of its own: the runtime
    preloaded before Python and its options, as the test run was given them."""
    names = ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
    return {name: os.environ[name] for name in names if name in os.environ}


def test_installs_offline_and_finds_the_plugin_beside_the_package(
        run_python, source_dir, plugin_path, sample_data, tmp_path):
    # Built from a copy, so the build leaves nothing in the source tree.
    source = tmp_path / "source"
    shutil.copytree(source_dir / "python", source,
                    ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    # A plug-in left in the package folder is installed with the package.
    shutil.copy(plugin_path, source / "k7091" / plugin_path.name)
    target = tmp_path / "site"
    install = subprocess.run(
        [sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-deps",
         "--no-index", "--quiet", "--target", str(target), str(source)],
        capture_output=True, text=True, timeout=300)
    assert install.returncode == 0, install.stderr

    result = run_python(
        "import k7091\n"
        "g = k7091.Grouper()\n"
        "print(k7091.__file__)\n"
        "print(g.plugin_path)\n"
        "print(g.group({'Group':'NRD','Spell':{'Episodes':[{'RenalMod':'HD',"
        "'RenalSite':'HOSP','RenalAccess':'AVF','HCV':'NEG','HBV':'NEG','HIV':'NEG',"
        "'Age':'64'}]}})['Episodes'][0]['HRG'])\n",
        env={"PYTHONPATH": str(target), "GROUPER_PLUGIN": "", "GROUPER_DATA": str(sample_data)},
        cwd=tmp_path)
    lines = result.stdout.split()
    assert len(lines) == 3, result.stderr
    assert lines[0].startswith(str(target))
    assert lines[1] == str(target / "k7091" / plugin_path.name)
    assert lines[2] == "LD02A"


@pytest.mark.parametrize("platform, name", [("win32", "K_7091.dll"), ("cygwin", "K_7091.dll"),
                                            ("linux", "libK_7091.so")])
def test_the_plugin_is_looked_for_under_the_platforms_name(platform, name):
    assert k7091._plugin.library_name(platform) == name


def test_the_readmes_install_into_a_venv_works_on_debian(run_python, source_dir, plugin_path,
                                                         sample_data, tmp_path):
    # Debian 12 refuses pip into the system's Python; the README installs into a venv that
    # sees Debian's pandas and Dask.
    source = tmp_path / "source"
    shutil.copytree(source_dir / "python", source,
                    ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    venv = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)],
                   check=True, capture_output=True, timeout=120)
    install = subprocess.run([str(venv / "bin" / "pip"), "install", "--quiet",
                              "--no-build-isolation", "--no-index", str(source)],
                             capture_output=True, text=True, timeout=300)
    assert install.returncode == 0, install.stderr
    result = subprocess.run(
        [str(venv / "bin" / "python"), "-c",
         "import sys, k7091\n"
         "print(k7091.__file__)\n"
         "frame = k7091.read_csv(sys.argv[1])\n"
         "print(k7091.Grouper().group_frame(frame, 'NRD')['HRG'].iloc[0])\n",
         str(source_dir / "examples" / "nrd.csv")],
        env={"PATH": "/usr/bin:/bin", "GROUPER_PLUGIN": str(plugin_path),
             "GROUPER_DATA": str(sample_data), **_sanitizer_environment()},
        cwd=tmp_path, capture_output=True, text=True, timeout=120)
    lines = result.stdout.split()
    assert len(lines) == 2, result.stderr
    assert lines[0].startswith(str(venv)) and lines[1] == "LD02A"
