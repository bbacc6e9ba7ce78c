"""Grouping pandas DataFrames of episodes by the host's CSV rules."""

import datetime
import json
import subprocess
import warnings

import pandas
import pytest

import k7091
from k7091.columns import column_texts
from k7091.frames import FrameLayout, UnreadColumnsWarning

LISTS = {"Diagnosis", "Procedure", "Invest", "Treat"}
EM = {"Age": "17", "AEPatGroup": "40"}


def answered_as(grouper, frame, requests, mode="EM", spell_column="SpellId"):
    """Whether group_frame answers the rows of `frame` as group() answers `requests`, one
    spell each, row for row (the items, Success and the errors' fields, values and
    indexes, which show how each list was read)."""
    result = grouper.group_frame(frame, mode, spell_column=spell_column).reset_index(drop=True)
    rows = []
    for request in requests:
        answer = grouper.group({"Group": mode, "Spell": request})
        for episode in answer["Episodes"]:
            errors = answer.get("Errors", []) + episode.get("Errors", [])
            rows.append((episode.get("HRG"), episode["Success"] and answer["Success"],
                         [(e["Field"], e["Value"], e["Index"]) for e in errors]))
    ours = [(row.HRG, row.Success, row.Errors) for row in result.itertuples()]
    assert len(ours) == len(rows)
    for (hrg, success, errors), (their_hrg, their_success, their_errors) in zip(ours, rows):
        assert (hrg, success) == (their_hrg, their_success)
        for field, value, index in their_errors:
            # An entry of a list from numbered columns is named by its column, without
            # its index.
            assert field in errors and (not value or f'"{value}"' in errors) and \
                (not index or f"index {index}" in errors or f"{field}_" in errors)
    return True


class TestLayout:
    @pytest.mark.parametrize("columns, row, episode", [
        (["Id", "Invest"], ["1", "05; 24 ;"], {"Id": "1", "Invest": ["05", "24"]}),
        (["Id", "Invest_2", "Invest_1"], ["1", "24", "05"], {"Id": "1", "Invest": ["05", "24"]}),
        (["Id", "Invest_1", "Invest_2", "Invest_3"], ["1", "", "24", ""],
         {"Id": "1", "Invest": ["", "24"]}),
        (["Id", "Invest_1", "Invest_10", "Invest_9"], ["1", "01", "13", "24"],
         {"Id": "1", "Invest": ["01", "24", "13"]}),
        (["Id", "Invest"], ["1", ";;"], {"Id": "1"}),
        (["Id", "Age", "Invest"], ["1", "", None], {"Id": "1"}),
        (["Id", "Other_1"], ["1", "x"], {"Id": "1", "Other_1": "x"}),
    ], ids=["semicolons", "numbered", "gaps-kept-trailing-dropped", "numeric-order",
            "all-empty", "empty-cells-absent", "not-a-list"])
    def test_rows_become_episodes(self, grouper, columns, row, episode):
        frame = pandas.DataFrame([row], columns=columns, dtype=object)
        if "Age" not in columns:
            frame = frame.assign(**EM)
            episode = {**episode, **EM}
        else:
            frame = frame.assign(AEPatGroup="40")
            episode = {**episode, "AEPatGroup": "40"}
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", UnreadColumnsWarning)
            assert answered_as(grouper, frame, [{"Id": "1", "Episodes": [episode]}])

    @pytest.mark.parametrize("columns, message", [
        (["Id", ""], "column 2 of the frame has no name"),
        (["Id", "Age", "Age"], 'the frame names the column "Age" twice'),
        (["Invest", "Invest_1"], 'the list "Invest" is given both as one column and as numbered'),
        (["Invest_1", "Invest"], 'the list "Invest" is given both as one column and as numbered'),
        (["Invest_1", "Invest_01"], 'two columns give entry 1 of the list "Invest"'),
    ])
    def test_unusable_headers_are_refused(self, columns, message):
        with pytest.raises(ValueError, match=message):
            FrameLayout(columns, LISTS)

    @pytest.mark.parametrize("values, texts", [
        ([None, "", "HD"], ["", "", "HD"]), ([64, 7], ["64", "7"]),
        ([64.0, float("nan")], ["64", ""]), ([pandas.NA, "x"], ["", "x"]),
        ([pandas.Timestamp("2023-04-01"), pandas.NaT], ["20230401", ""]),
        ([datetime.date(2023, 4, 1), "x"], ["20230401", "x"]),
    ], ids=["texts", "integers", "whole-floats", "na", "timestamps", "dates"])
    def test_cells_become_item_texts(self, values, texts):
        assert column_texts(pandas.Series(values), "Age")[0] == texts


class TestSpells:
    def test_adjacent_rows_of_one_spell_make_one_request(self, grouper):
        frame = pandas.DataFrame({"SpellId": ["A", "A", "B", "", ""],
                                  "Id": ["1", "2", "1", "4", "5"]}).assign(**EM)
        assert answered_as(grouper, frame, [
            {"Id": "A", "Episodes": [{"Id": "1", **EM}, {"Id": "2", **EM}]},
            {"Id": "B", "Episodes": [{"Id": "1", **EM}]},
            {"Episodes": [{"Id": "4", **EM}]}, {"Episodes": [{"Id": "5", **EM}]}])

    def test_texts_with_quotes_and_controls_travel_intact(self, grouper):
        text = 'a "quoted" \\ back\tslash\n\u0001 é'
        frame = pandas.DataFrame({"SpellId": [text], "Id": [text], "Invest": [text + ";01"]})
        result = grouper.group_frame(frame.assign(**EM), "EM")
        assert result["SpellId"].tolist() == [text] and result["Id"].tolist() == [text]
        assert f'(value "{text}", index 0)' in result["Errors"].iloc[0]

    def test_another_spell_column_can_be_named(self, grouper):
        frame = pandas.DataFrame({"Stay": ["S", "S"], "Id": ["1", "2"]}).assign(**EM)
        assert answered_as(grouper, frame, [
            {"Id": "S", "Episodes": [{"Id": "1", **EM}, {"Id": "2", **EM}]}],
            spell_column="Stay")
        result = grouper.group_frame(frame, "EM", spell_column="Stay")
        assert list(result.columns[:2]) == ["Stay", "Id"]


def renal_frame():
    return pandas.DataFrame({
        "SpellId": ["NRD01", "NRD07", "NRD11", "NRD12", "NRD13"],
        "Id": ["1", "1", "1", "1", "1"],
        "RenalMod": ["HD", "HHD", "HD", "HD", "PD"],
        "RenalSite": ["HOSP", "HOME", "HOME", None, "HOSP"],
        "RenalAccess": ["AVF", "AVF", None, None, "FIST"],
        "HCV": ["NEG", None, None, None, None],
        "HBV": ["NEG", None, None, None, None],
        "HIV": ["NEG", None, None, None, None],
        "Age": [64, 47, 50, None, 40],
    }, index=[10, 11, 12, 13, 14])


class TestGroupFrame:
    def test_renal_rows_group_as_documented(self, grouper):
        result = grouper.group_frame(renal_frame(), "NRD")
        assert list(result.columns) == ["SpellId", "Id", "HRG", "Success", "Errors"]
        assert list(result.index) == [10, 11, 12, 13, 14]
        assert result.to_dict("list") == {
            "SpellId": ["NRD01", "NRD07", "NRD11", "NRD12", "NRD13"],
            "Id": ["1", "1", "1", "1", "1"],
            "HRG": ["LD02A", "LD07A", "UZ01Z", "UZ01Z", "UZ01Z"],
            "Success": [True, True, False, False, False],
            "Errors": ["", "", 'RenalMod: UZ14 - Renal (NRD) Error (value "HD")',
                       "Age is blank; RenalSite is blank",
                       'RenalMod is invalid (value "PD"); RenalAccess is invalid (value "FIST")'],
        }
        assert result["Success"].dtype == bool

    def test_emergency_lists_read_from_either_form(self, grouper):
        common = {"Id": ["EM01", "EM07", "EM08"], "Age": ["17", "45", "34"],
                  "AEPatGroup": ["40", "60", "60"]}
        numbered = pandas.DataFrame({**common, "Invest_1": ["01", None, "01"],
                                     "Invest_2": [None, None, "13"],
                                     "Treat_1": ["05", None, "01"]})
        joined = pandas.DataFrame({**common, "Invest": ["01", "", "01; 13"],
                                   "Treat": ["05", None, "01"]})
        first = grouper.group_frame(numbered, "em")
        second = grouper.group_frame(joined, "EM")
        assert first.drop(columns="Errors").equals(second.drop(columns="Errors"))
        assert list(first.columns) == ["Id", "HRG", "Success", "Errors"]
        assert first["HRG"].tolist() == ["VB04Z", "UZ01Z", "UZ01Z"]
        # Numbered columns name their errors by the column, one column of codes by the index.
        assert first["Errors"].tolist()[1:] == [
            "Invest_1 is blank; Treat_1 is blank", 'Invest_2 is invalid (value "13")']
        assert second["Errors"].tolist()[1:] == [
            "Invest is blank (index 0); Treat is blank (index 0)",
            'Invest is invalid (value "13", index 1)']

    def test_critical_care_items_and_flags(self, grouper):
        frame = pandas.DataFrame({
            "Id": ["ACC01", "ACC06"], "ACC_CCUF": ["01", "01"],
            "CC_Start_Date": pandas.Series([pandas.Timestamp("2023-04-01"), "20230401"],
                                           dtype=object),
            "CC_Discharge_Date": ["20230405", "20230403"],
            "ACSD": [2, None], "ARSD": [4, None], "RSD": [3, None], "CCL2D": [0, 0],
            "CCL3D": [5, 4]})
        result = grouper.group_frame(frame, "ACC")
        assert list(result.columns) == ["Id", "HRG", "Calc_CC_Days", "Flag", "Success", "Errors"]
        assert result.loc[0, ["HRG", "Calc_CC_Days", "Flag"]].tolist() == ["XC11Z", "5", None]
        assert result.loc[1, "Flag"] == "F"

    def test_a_spell_of_several_episodes_shows_its_spell_columns(self, grouper):
        frame = pandas.DataFrame({
            "SpellId": ["S1", "S1", "S2"], "Id": ["1", "2", "1"], "Age": [60, 60, 40],
            "SEX": ["1", "1", "2"], "ADMIMETH": ["11", "11", "11"],
            "Diagnosis_1": ["I10X", "I10X", "K35.8"]})
        result = grouper.group_frame(frame, "APC")
        schema = grouper.modes().find_mode("APC")
        spell_columns = [field if field.startswith("Spell") else "Spell" + field
                         for field in schema.output_spell_fields]
        assert list(result.columns) == (["SpellId", "Id"] + schema.output_episode_fields +
                                        spell_columns + ["SpellSuccess", "SpellErrors",
                                                         "Success", "Errors"])
        assert "SpellSSC" in result.columns and "SpellSpellSSC" not in result.columns
        assert len(result) == 3
        # The two rows of one spell carry the same spell part.
        first, second = result.iloc[0], result.iloc[1]
        assert first[spell_columns + ["SpellSuccess"]].tolist() == \
            second[spell_columns + ["SpellSuccess"]].tolist()

    def test_unknown_modes_are_refused_with_the_modes_named(self, grouper):
        with pytest.raises(ValueError, match="no grouping mode 'XYZ'; the modes are APC, NAC"):
            grouper.group_frame(renal_frame(), "XYZ")

    def test_an_empty_frame_gives_an_empty_result(self, grouper):
        result = grouper.group_frame(renal_frame().iloc[:0], "NRD")
        assert list(result.columns) == ["SpellId", "Id", "HRG", "Success", "Errors"]
        assert len(result) == 0

    def test_columns_the_mode_does_not_read_are_warned_about_once(self, grouper):
        frame = renal_frame().assign(Diagnosis_1="x", Diagonsis="y")
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            grouper.group_frame(frame, "NRD")
        unread = [w for w in caught if issubclass(w.category, UnreadColumnsWarning)]
        assert len(unread) == 1
        assert "Diagnosis_1, Diagonsis" in str(unread[0].message)


class TestSameAsTheHost:
    @pytest.mark.parametrize("mode", ["nrd", "acc", "em"])
    def test_group_frame_matches_the_hosts_csv_output(self, grouper, examples, host_path,
                                                      tmp_path, mode):
        rows = []
        for request in examples(mode):
            for episode in request["Spell"]["Episodes"]:
                row = {"SpellId": request["Spell"]["Id"]}
                for field, value in episode.items():
                    if isinstance(value, list):
                        row.update({f"{field}_{i + 1}": code for i, code in enumerate(value)})
                    else:
                        row[field] = value
                rows.append(row)
        frame = pandas.DataFrame(rows).fillna("")
        frame.to_csv(tmp_path / "in.csv", index=False)
        subprocess.run([str(host_path), "group", "-q", "--mode", mode, str(tmp_path / "in.csv"),
                        "-o", str(tmp_path / "out.csv")], check=True, timeout=60)
        host = pandas.read_csv(tmp_path / "out.csv", dtype=str, keep_default_na=False)
        ours = grouper.group_frame(frame, mode).fillna("")
        for column in ours.columns:
            if ours[column].dtype == bool:
                ours[column] = ours[column].map({True: "true", False: "false"})
        assert list(ours.columns) == list(host.columns)
        # Errors name the columns the user wrote, as the host's CSV does (Invest_1 is blank).
        assert ours.to_dict("records") == host.to_dict("records")


class TestPandasTraps:
    def test_numeric_columns_warn_once_and_read_csv_keeps_leading_zeros(self, grouper,
                                                                         tmp_path):
        path = tmp_path / "renal.csv"
        renal_frame().assign(Id="01").to_csv(path, index=False)
        with pytest.warns(k7091.NumericColumnsWarning, match="the columns Id, Age hold"):
            numeric = grouper.group_frame(pandas.read_csv(path), "NRD")
        assert numeric["Id"].tolist() == ["1"] * 5
        with warnings.catch_warnings():
            warnings.simplefilter("error", k7091.NumericColumnsWarning)
            texts = grouper.group_frame(k7091.read_csv(path), "NRD")
        assert texts["Id"].tolist() == ["01"] * 5

    @pytest.mark.parametrize("column, value", [("Age", True), ("Age", 2.5)])
    def test_columns_of_other_types_are_refused_naming_them(self, grouper, column, value):
        with pytest.raises(TypeError, match=column):
            grouper.group_frame(renal_frame().assign(**{column: value}), "NRD")

    def test_a_nul_in_a_cell_is_refused_naming_the_column(self, grouper):
        with pytest.raises(ValueError, match="the column RenalSite holds a NUL"):
            grouper.group_frame(renal_frame().assign(RenalSite="HO\0SP"), "NRD")


class TestSpellKeys:
    def frame(self):
        return pandas.DataFrame({
            "SpellId": ["S1", "S1", "S2"], "Id": ["1", "2", "1"], "Age": ["60", "60", "40"],
            "SEX": ["1", "1", "2"], "ADMIMETH": ["11", "11", "11"],
            "Diagnosis_1": ["I10X", "I10X", "K35.8"]})

    def test_a_spell_key_in_the_index_groups_as_the_column_does(self, grouper):
        frame = self.frame()
        by_column = grouper.group_frame(frame, "APC")
        by_index = grouper.group_frame(frame.set_index("SpellId"), "APC")
        assert list(by_index.index) == ["S1", "S1", "S2"]
        assert by_index.reset_index(drop=True).equals(
            by_column.drop(columns="SpellId").reset_index(drop=True))

    def test_rows_of_a_spell_apart_are_refused_naming_it(self, grouper):
        frame = self.frame().iloc[[0, 2, 1]]
        with pytest.raises(ValueError, match='the rows of the spell "S1" are not together '
                                             r"\(rows 0, 1\)"):
            grouper.group_frame(frame, "APC")

    def test_threads_and_chunks_give_the_same_answers(self, grouper, monkeypatch):
        from k7091 import frames
        frame = pandas.concat([self.frame().assign(SpellId=lambda f, n=n: f.SpellId + f"-{n}")
                               for n in range(50)], ignore_index=True)
        expected = grouper.group_frame(frame, "APC")
        monkeypatch.setattr(frames, "_CHUNK_ROWS", 7)
        assert grouper.group_frame(frame, "APC", threads=4).equals(expected)

    def test_trace_adds_the_trace_columns(self, grouper):
        result = grouper.group_frame(self.frame(), "APC", trace=True)
        assert list(result.columns[-2:]) == ["SpellTrace", "Trace"]
        assert json.loads(result["Trace"].iloc[0])[0]["Step"]
        assert "Trace" not in grouper.group_frame(self.frame(), "APC").columns


class TestTableExport:
    """The table export refuses what it cannot read, through its C interface."""

    @pytest.mark.parametrize("plan, columns, rows, starts, message", [
        (b"G\t\"NRD\"\nX\t1", [b"a\0"], 1, [0, 1], "does not understand: X"),
        (b"G\t\"NRD\"\nS\t\"Age\"\t7", [b"a\0"], 1, [0, 1], "does not understand"),
        (b"S\t\"Age\"\t0", [b"a\0"], 1, [0, 1], "names no mode"),
        (b"G\t\"NRD\"\nS\t\"Age\"\t0", [b"a\0b"], 2, [0, 2], "column c0"),
        (b"G\t\"NRD\"\nS\t\"Age\"\t0", [b"a\0b\0c\0"], 2, [0, 2], "column c0"),
        (b"G\t\"NRD\"", [b"a\0b\0"], 2, [0, 1], "do not cover its rows"),
        (b"G\t\"NRD\"", [b"a\0b\0"], 2, [0, 2, 2], "do not cover its rows"),
    ], ids=["unknown-line", "column-out-of-range", "no-mode", "cell-without-nul",
            "too-many-cells", "rows-left-over", "empty-spell"])
    def test_unreadable_tables_are_refused_with_a_reason(self, grouper, plan, columns, rows,
                                                         starts, message):
        from k7091._table import Chunk, group_chunk
        chunk = Chunk(columns, rows, starts, [f"c{n}" for n in range(len(columns))])
        with pytest.raises((k7091.GrouperError, ValueError), match=message):
            group_chunk(grouper._plugin.table, plan, chunk, 2)
