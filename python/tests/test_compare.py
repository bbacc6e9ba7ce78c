"""compare_frames and two Groupers on different data folders in one process: the sample data
against a copy with three rows changed, each move worked out by hand from the rows."""

import shutil
import subprocess

import pandas
import pytest

import k7091

# The rows changed in the new release, and what each does to the renal examples:
# - hospital haemodialysis via fistula gives LD02B instead of LD02A (NRD01);
# - age 12 moves from AgeChild to AgeInfant (NRD06, aged 12, is no longer a child: from
#   LD08A to hospital haemodialysis via catheter, LD03A);
# - CAPD is no longer a valid RenalMod (NRD09: from LD11A to UZ01Z, with the error).
_CHANGED_ROWS = {
    "TriggerAndRulesToHrg.csv": ("Renal,RenalMod,HD,RenalFistulaAccess,LD02A,",
                                 "Renal,RenalMod,HD,RenalFistulaAccess,LD02B,"),
    "Lists.csv": ("AgeChild,12,1\n", "AgeInfant,12,1\n"),
    "ValidationLists.csv": ("RenalMod,CAPD\n", ""),
}


@pytest.fixture(scope="module")
def changed_release(source_dir, host_path, tmp_path_factory):
    """The changed copy of the sample data, enciphered with the project's data tool."""
    root = tmp_path_factory.mktemp("release")
    plain = root / "plain"
    shutil.copytree(source_dir / "data" / "sample", plain)
    for name, (before, after) in _CHANGED_ROWS.items():
        text = (plain / name).read_text()
        assert text.count(before) == 1, before
        (plain / name).write_text(text.replace(before, after))
    enciphered = root / "enc"
    subprocess.run([str(host_path.parent / "grouper-data"), "encipher", str(plain),
                    str(enciphered)], check=True, capture_output=True)
    return enciphered


@pytest.fixture(scope="module")
def renal_frame(source_dir):
    return pandas.read_csv(source_dir / "examples" / "nrd.csv", dtype=str,
                           keep_default_na=False)


def test_changed_records_and_matrix(grouper, changed_release, renal_frame):
    changes, matrix = k7091.compare_frames(renal_frame, "nrd", old=grouper,
                                           new=str(changed_release))
    assert changes.values.tolist() == [
        ["NRD", "NRD01", "1", "HRG", "LD02A", "LD02B"],
        ["NRD", "NRD06", "1", "HRG", "LD08A", "LD03A"],
        ["NRD", "NRD09", "1", "HRG", "LD11A", "UZ01Z"],
        ["NRD", "NRD09", "1", "Success", "true", "false"],
        ["NRD", "NRD09", "1", "Errors", "", 'RenalMod is invalid (value "CAPD")'],
    ]
    moved = matrix[matrix.OldHRG != matrix.NewHRG]
    assert moved[["OldHRG", "NewHRG", "Count"]].values.tolist() == [
        ["LD02A", "LD02B", 1], ["LD08A", "LD03A", 1], ["LD11A", "UZ01Z", 1]]
    assert matrix.Count.sum() == len(renal_frame)
    assert matrix[matrix.OldHRG == "UZ01Z"].Count.tolist() == [4]


def test_the_matrix_equals_the_host_s(grouper, changed_release, renal_frame, host_path,
                                      source_dir, sample_data, tmp_path):
    _, matrix = k7091.compare_frames(renal_frame, "NRD", old=grouper, new=str(changed_release))
    written = tmp_path / "matrix.csv"
    subprocess.run([str(host_path), "compare", "--data", str(sample_data), "--data",
                    str(changed_release), "--mode", "NRD", "-q",
                    str(source_dir / "examples" / "nrd.csv"), "--matrix", str(written)],
                   check=True, capture_output=True)
    host = pandas.read_csv(written, dtype={"OldHRG": str, "NewHRG": str},
                           keep_default_na=False)
    assert host[["Mode", "OldHRG", "NewHRG", "Count"]].values.tolist() == \
        matrix[["Mode", "OldHRG", "NewHRG", "Count"]].values.tolist()


def test_identical_releases_change_nothing(grouper, renal_frame, sample_data):
    changes, matrix = k7091.compare_frames(renal_frame, "NRD", old=grouper,
                                           new=str(sample_data))
    assert changes.empty
    assert (matrix.OldHRG == matrix.NewHRG).all()
    every, _ = k7091.compare_frames(renal_frame, "NRD", old=grouper, new=grouper, unchanged=True)
    assert len(every) == len(renal_frame)
    assert (every.Field == "").all()


def test_a_spell_key_in_the_index_counts_each_spell_once(grouper, source_dir):
    apc = k7091.read_csv(source_dir / "examples" / "apc.csv")
    spells = (apc.SpellId != apc.SpellId.shift()).sum()
    by_column = k7091.compare_frames(apc, "APC", old=grouper, new=grouper, unchanged=True)
    by_index = k7091.compare_frames(apc.set_index("SpellId"), "APC", old=grouper, new=grouper,
                                    unchanged=True)
    for changes, matrix in (by_column, by_index):
        assert matrix.Count.sum() == spells
        assert changes.SpellId.tolist() == apc.SpellId.tolist()
    assert by_index[1].values.tolist() == by_column[1].values.tolist()


def test_a_mode_one_release_does_not_initialise_is_refused_naming_the_release(
        grouper, renal_frame, source_dir, host_path, tmp_path):
    plain = tmp_path / "plain"
    shutil.copytree(source_dir / "data" / "sample", plain)
    lists = plain / "ValidationLists.csv"
    lists.write_text("".join(line for line in lists.read_text().splitlines(keepends=True)
                             if not line.startswith("RenalMod,")))
    without_renal = tmp_path / "enc"
    subprocess.run([str(host_path.parent / "grouper-data"), "encipher", str(plain),
                    str(without_renal)], check=True, capture_output=True)
    with pytest.warns(k7091.UnavailableModesWarning):
        newer = k7091.Grouper(data=str(without_renal))
    with newer:
        assert "NRD" in newer.unavailable_modes
        with pytest.raises(ValueError, match="NRD is not initialised by the new release"):
            k7091.compare_frames(renal_frame, "NRD", old=grouper, new=newer)
        with pytest.raises(ValueError, match="NRD is not initialised by the old release"):
            k7091.compare_frames(renal_frame, "nrd", old=newer, new=grouper)


def test_two_groupers_on_different_folders_group_side_by_side(grouper, changed_release):
    request = {"Group": "NRD", "Spell": {"Episodes": [{
        "RenalMod": "HD", "RenalSite": "HOSP", "RenalAccess": "AVF", "HCV": "NEG",
        "HBV": "NEG", "HIV": "NEG", "Age": "64"}]}}
    with k7091.Grouper(data=str(changed_release)) as newer:
        for _ in range(3):
            assert grouper.group(request)["Episodes"][0]["HRG"] == "LD02A"
            assert newer.group(request)["Episodes"][0]["HRG"] == "LD02B"
        answers = newer.group_many([request] * 50, threads=4)
        assert {answer["Episodes"][0]["HRG"] for answer in answers} == {"LD02B"}
    assert grouper.group(request)["Episodes"][0]["HRG"] == "LD02A"
