"""Data releases as the binding meets them: some modes without their data, and damaged files."""

import shutil
import subprocess

import pytest

PROBE = """
import warnings, k7091
with warnings.catch_warnings(record=True) as caught:
    warnings.simplefilter("always")
    try:
        grouper = k7091.Grouper(data={data!r}, allow_damaged={allow})
    except k7091.GrouperError as problem:
        print("refused:", problem)
        raise SystemExit
print("unavailable:", sorted(grouper.unavailable_modes))
print("warnings:", [str(w.message) for w in caught
                    if issubclass(w.category, k7091.UnavailableModesWarning)])
acc = grouper.group({{"Group": "ACC", "Spell": {{"Episodes": [{{"Id": "1"}}]}}}})
print("acc:", acc["Errors"][0]["Message"])
nrd = grouper.group({{"Group": "NRD", "Spell": {{"Episodes": [{{"Id": "1", "RenalMod": "HD",
    "RenalSite": "HOSP", "RenalAccess": "AVF", "HCV": "NEG", "HBV": "NEG", "HIV": "NEG",
    "Age": "64"}}]}}}})
print("nrd:", nrd["Episodes"][0]["HRG"])
"""


@pytest.fixture(scope="module")
def data_tool(host_path):
    return str(host_path.parent / "grouper-data")


@pytest.fixture(scope="module")
def plain_sample(data_tool, sample_data, tmp_path_factory):
    plain = tmp_path_factory.mktemp("plain")
    subprocess.run([data_tool, "decipher", str(sample_data), str(plain)], check=True,
                   capture_output=True, timeout=60)
    return plain


def enciphered(data_tool, plain, into, change):
    """The plain files, changed by `change`, enciphered into the folder `into`."""
    copy = into.parent / (into.name + "-plain")
    shutil.copytree(plain, copy)
    change(copy)
    into.mkdir()
    subprocess.run([data_tool, "encipher", str(copy), str(into)], check=True,
                   capture_output=True, timeout=60)
    return into


def without_acc_list(folder):
    lists = folder / "ValidationLists.csv"
    lines = lists.read_text().splitlines(keepends=True)
    lists.write_text("".join(line for line in lines if "ACC_CCUF" not in line))


def test_modes_without_their_data_answer_as_not_initialised_and_are_warned_of_once(
        run_python, data_tool, plain_sample, tmp_path):
    folder = enciphered(data_tool, plain_sample, tmp_path / "partial", without_acc_list)
    result = run_python(PROBE.format(data=str(folder), allow=False))
    lines = result.stdout.splitlines()
    assert lines[0] == "unavailable: ['ACC']", result.stderr
    assert "ACC: no validation list ACC_CCUF" in lines[1] and lines[1].count("ACC:") == 1
    assert lines[2] == "acc: ACC Processor has not been initalised"
    assert lines[3] == "nrd: LD02A"


def test_damaged_data_is_refused_naming_the_file_unless_allowed(
        run_python, sample_data, tmp_path):
    folder = tmp_path / "damaged"
    shutil.copytree(sample_data, folder)
    (folder / "Combination.csv.enc").write_bytes(b"")
    refused = run_python(PROBE.format(data=str(folder), allow=False))
    assert refused.stdout.startswith("refused: the reference data in"), refused.stderr
    assert "damaged" in refused.stdout and "Combination.csv" in refused.stdout
    assert "allow_damaged=True" in refused.stdout
    allowed = run_python(PROBE.format(data=str(folder), allow=True))
    assert not allowed.stdout.startswith("refused"), allowed.stdout + allowed.stderr
