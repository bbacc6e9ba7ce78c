"""Grouping single requests and many requests through the loaded plug-in."""

import ctypes
import datetime
import json

import pytest

import k7091
from k7091 import grouper as grouper_module


def episode(answer, index=0):
    return answer["Episodes"][index]


# Expected answers of the sample data's documented examples (data/sample/README.md).
NRD_HRGS = {"NRD01": "LD02A", "NRD02": "LD03A", "NRD03": "LD01A", "NRD04": "LD05A",
            "NRD05": "LD06A", "NRD06": "LD08A", "NRD07": "LD07A", "NRD08": "LD09A",
            "NRD09": "LD11A", "NRD11": "UZ01Z", "NRD12": "UZ01Z", "NRD13": "UZ01Z",
            "NRD14": "UZ01Z"}
ACC_HRGS = {"ACC01": ("XC11Z", "5"), "ACC02": ("XC12Z", "3"), "ACC03": ("XC13Z", "1"),
            "ACC04": ("XC14Z", "2"), "ACC05": ("XC12Z", "3"), "ACC06": ("XC13Z", "4"),
            "ACC09": ("XC13Z", "-1"), "ACC14": ("XC13Z", "2"), "ACC15": ("XC13Z", "3")}
EM_HRGS = {"EM01": "VB04Z", "EM02": "VB03Z", "EM03": "VB07Z", "EM04": "VB06Z",
           "EM05": "VB09Z", "EM06": "VB10Z", "EM07": "UZ01Z", "EM10": "VB05Z",
           "EM12": "VB06Z", "EM13": "VB04Z"}


def by_id(answers):
    return {answer["Id"]: answer for answer in answers}


class TestGroup:
    def test_renal_examples_group_as_documented(self, grouper, examples):
        answers = by_id(grouper.group(request) for request in examples("nrd"))
        for spell, hrg in NRD_HRGS.items():
            assert episode(answers[spell]).get("HRG") == hrg, spell
        assert answers["NRD10"]["Success"] is True and "HRG" not in episode(answers["NRD10"])
        assert episode(answers["NRD11"])["Errors"] == [
            {"Field": "RenalMod", "Message": "UZ14 - Renal (NRD) Error", "Value": "HD",
             "Index": ""}]
        assert answers["NRD12"]["Success"] is False

    def test_critical_care_examples_group_as_documented(self, grouper, examples):
        answers = by_id(grouper.group(request) for request in examples("acc"))
        for spell, (hrg, days) in ACC_HRGS.items():
            assert (episode(answers[spell])["HRG"], episode(answers[spell])["Calc_CC_Days"]) == \
                (hrg, days), spell
        assert episode(answers["ACC06"])["Flag"] == "F"
        assert "Flag" not in episode(answers["ACC01"])

    def test_emergency_examples_group_as_documented(self, grouper, examples):
        answers = by_id(grouper.group(request) for request in examples("em"))
        for spell, hrg in EM_HRGS.items():
            assert episode(answers[spell])["HRG"] == hrg, spell
        assert [error["Message"] for error in episode(answers["EM07"])["Errors"]] == \
            ["is blank", "is blank"]

    def test_json_text_and_dict_give_the_same_answer(self, grouper, examples):
        request = examples("nrd")[0]
        text = json.dumps(request)
        assert grouper.group(text) == grouper.group(text.encode()) == grouper.group(request)
        assert json.loads(grouper.group_json(request)) == grouper.group(request)

    def test_non_ascii_text_travels_as_utf8(self, grouper):
        answer = grouper.group({"Group": "NRD", "Spell": {"Id": "Zoë", "Episodes": [
            {"Id": "é", "RenalMod": "HD", "RenalSite": "HOSP", "Age": "60"}]}})
        assert answer["Id"] == "Zoë" and episode(answer)["Id"] == "é"

    @pytest.mark.parametrize("request_, error", [
        (b"{not json", ValueError), ("not json", ValueError), ("", ValueError),
        ("[1]", ValueError), ("{}", ValueError), ({}, ValueError), (42, TypeError),
        (["Group"], TypeError), (None, TypeError)])
    def test_what_is_not_a_request_raises(self, grouper, request_, error):
        with pytest.raises(error):
            grouper.group(request_)
        with pytest.raises(error):
            grouper.group_json(request_)
        with pytest.raises(error):
            grouper.group_many([{"Group": "NRD", "Spell": {"Episodes": [{}]}}, request_])

    @pytest.mark.parametrize("value, sent", [
        (64, "64"), (64.0, "64"), (None, None), (float("nan"), None), ("064", "064"),
        (datetime.date(2023, 4, 1), "20230401")])
    def test_python_values_are_sent_as_their_text(self, grouper, value, sent):
        def answer(age):
            episode_ = {"Id": 7, "RenalMod": "HD", "RenalSite": "HOSP", "RenalAccess": "AVF",
                        "HCV": "NEG", "HBV": "NEG", "HIV": "NEG"}
            if age is not None:
                episode_["Age"] = age
            return grouper.group({"Group": "NRD", "Spell": {"Id": 12, "Episodes": [episode_]}})
        expected = answer(sent)
        assert answer(value) == expected
        assert grouper.group_many([{"Group": "NRD", "Spell": {"Id": 12, "Episodes": [
            {"Id": 7, "RenalMod": "HD", "RenalSite": "HOSP", "RenalAccess": "AVF", "HCV": "NEG",
             "HBV": "NEG", "HIV": "NEG", **({} if sent is None else {"Age": value})}]}}]) == \
            [expected]
        assert expected["Id"] == "12" and episode(expected)["Id"] == "7"

    @pytest.mark.parametrize("value", [True, 2.5, object(), {1, 2}])
    def test_values_of_other_types_are_refused_naming_the_field(self, grouper, value):
        request = {"Group": "NRD", "Spell": {"Episodes": [{"RenalMod": "HD", "Age": value}]}}
        with pytest.raises(TypeError, match="Age"):
            grouper.group(request)
        with pytest.raises(TypeError, match="Age"):
            grouper.group_many([request] * 3)

    @pytest.mark.parametrize("mode", ["apc", "nac", "pcc", "ncc"])
    def test_the_other_modes_answer_in_the_documented_shape(self, grouper, examples, mode):
        for request in examples(mode):
            answer = grouper.group(request)
            assert isinstance(answer["Success"], bool)
            assert len(answer["Episodes"]) in (0, len(request["Spell"]["Episodes"]))


class TestCutAnswers:
    def test_a_cut_answer_is_repeated_with_a_buffer_that_fits(self, sample_data, plugin_path,
                                                              examples, monkeypatch):
        monkeypatch.setattr(grouper_module, "_FIRST_BUFFER_SIZE", 256)
        with k7091.Grouper(data=str(sample_data), plugin=str(plugin_path)) as small:
            requests = examples("apc") + examples("acc")
            long_ones = [request for request in requests
                         if len(json.dumps(small.group(request))) > 300]
            assert long_ones, "the examples need answers longer than the first buffer"
            for request in long_ones:
                answer = small.group(request)
                assert answer == small.group(request)  # the grown buffer stays
                assert small._buffers.size >= len(json.dumps(answer, separators=(",", ":")))

    def test_the_schema_is_read_whole_past_a_small_first_buffer(self, grouper, monkeypatch):
        whole = grouper.schema()
        monkeypatch.setattr(grouper_module, "_FIRST_BUFFER_SIZE", 256)
        assert grouper.schema() == whole


class TestSchema:
    def test_the_schema_lists_the_seven_modes_in_order(self, grouper):
        modes = [mode["Name"] for mode in grouper.schema()["SpellEpisode"]["Modes"]]
        assert modes == ["APC", "NAC", "EM", "ACC", "NCC", "PCC", "NRD"]

    def test_the_frames_learn_the_list_fields(self, grouper):
        assert {"Diagnosis", "Procedure", "Invest", "Treat", "CCAC"} <= \
            grouper.modes().list_fields


class TestGroupMany:
    @pytest.mark.parametrize("threads", [1, 2, 8])
    def test_answers_come_in_request_order(self, grouper, examples, threads):
        requests = [request for mode in ("nrd", "acc", "em", "apc", "nac")
                    for request in examples(mode)] * 5
        expected = [grouper.group(request) for request in requests]
        assert grouper.group_many(requests, threads=threads) == expected

    def test_blocks_and_chunks_keep_the_order(self, grouper, examples, monkeypatch):
        monkeypatch.setattr(grouper_module, "_BLOCK", 50)
        monkeypatch.setattr(grouper_module, "_CHUNK", 7)
        requests = [request for mode in ("nrd", "acc", "em") for request in examples(mode)] * 4
        expected = [grouper.group(request) for request in requests]
        for threads in (1, 3):
            assert grouper.group_many(requests, threads=threads) == expected
            assert grouper.group_many(requests, threads=threads, decode=False) == \
                [grouper.group_json(request) for request in requests]

    def test_answers_can_stay_json_text(self, grouper, examples):
        requests = [json.dumps(request) for request in examples("acc")] * 10
        texts = grouper.group_many(requests, threads=3, decode=False)
        assert texts == [grouper.group_json(request) for request in requests]
        assert [json.loads(text) for text in texts] == grouper.group_many(requests)

    def test_takes_any_iterable_and_nothing(self, grouper, examples):
        requests = examples("nrd")
        assert grouper.group_many(iter(requests), threads=3) == \
            [grouper.group(request) for request in requests]
        assert grouper.group_many([], threads=4) == []


class TestGroupManyInBatches:
    """group_many groups each block in one batch call of the plug-in; every answer must be
    the one group() gives to the same request."""

    MODES = ("nrd", "acc", "em", "apc", "nac", "pcc", "ncc")

    def requests(self, examples):
        return [request for mode in self.MODES for request in examples(mode)]

    def test_the_plugin_offers_the_batch_call(self, grouper):
        assert grouper._batch is not None

    def test_a_library_without_the_batch_call_is_called_request_by_request(self):
        from k7091 import _plugin
        # The interpreter itself exports no CS_ProcessBatch (the plug-in is loaded locally).
        assert _plugin._raw_batch(ctypes.CDLL(None)) is None

    @pytest.mark.parametrize("threads", [1, 4])
    def test_without_the_batch_call_the_answers_are_the_same(self, grouper, examples,
                                                            monkeypatch, threads):
        requests = self.requests(examples) * 3
        batched = grouper.group_many(requests, threads=threads)
        texts = grouper.group_many(requests, threads=threads, decode=False)
        traced = grouper.group_many(requests, threads=threads, trace=True)
        monkeypatch.setattr(grouper, "_batch", None)  # as an older plug-in
        assert grouper.group_many(requests, threads=threads) == batched
        assert grouper.group_many(requests, threads=threads, decode=False) == texts
        assert grouper.group_many(requests, threads=threads, trace=True) == traced
        assert batched == [grouper.group(request) for request in requests]

    def test_requests_of_every_kind_in_one_block(self, grouper, examples):
        requests = self.requests(examples)
        mixed = [request if i % 3 == 0 else json.dumps(request) if i % 3 == 1 else
                 json.dumps(request).encode() for i, request in enumerate(requests)]
        assert grouper.group_many(mixed, threads=2) == \
            [grouper.group(request) for request in requests]
        as_text = [json.dumps(request) for request in requests]
        as_bytes = [text.encode() for text in as_text]
        expected = [grouper.group_json(request) for request in requests]
        assert grouper.group_many(as_text, decode=False) == expected
        assert grouper.group_many(as_bytes, decode=False) == expected

    def test_a_nul_ends_a_request_as_it_does_for_group(self, grouper, examples):
        text = json.dumps(examples("nrd")[0])
        requests = [text + "\0" + text, (text + "\0garbage").encode(), text]
        assert grouper.group_many(requests, decode=False) == \
            [grouper.group_json(request) for request in requests]
        assert grouper.group_many(requests, trace=True) == \
            [grouper.group(request, trace=True) for request in requests]

    def test_nuls_and_other_text_inside_a_dict_travel_whole(self, grouper, examples):
        request = examples("nrd")[0]
        odd = dict(request, Notes=["a", "\0", "b\0c", ",\"\0\",", "Zoë"], Other="\0")
        odd["Spell"] = dict(request["Spell"], Id="S\0one")
        requests = [request, odd, request]
        assert grouper.group_many(requests) == [grouper.group(r) for r in requests]

    def test_requests_that_json_cannot_write_raise_as_group_does(self, grouper):
        with pytest.raises(TypeError):
            grouper.group_many([{"Group": "NRD"}, {"Group": object()}])
        circular = {"Group": "NRD", "Spell": {"Episodes": []}}
        circular["Spell"]["Episodes"].append(circular)
        with pytest.raises(ValueError, match="Circular reference detected"):
            grouper.group(circular)
        with pytest.raises(ValueError, match="Circular reference detected"):
            grouper.group_many([{"Group": "NRD"}, circular])

    def test_a_cut_block_is_grouped_again_with_the_room_it_asked_for(
            self, grouper, examples, monkeypatch):
        from k7091 import _batch
        monkeypatch.setattr(_batch, "_ROOM_PER_BYTE", 0)
        monkeypatch.setattr(_batch, "_TRACED_ROOM_PER_BYTE", 0)
        monkeypatch.setattr(_batch, "_SPARE_ROOM", 256)
        monkeypatch.setattr(grouper, "_batch_room", 0)
        requests = self.requests(examples)
        expected = [grouper.group(request, trace=True) for request in requests]
        assert grouper.group_many(requests, trace=True, threads=2) == expected
        needed = sum(len(grouper.group_json(request, trace=True).encode()) + 1
                     for request in requests)
        assert grouper._batch_room > needed  # kept for the next blocks and calls

    def test_a_batch_that_could_not_be_grouped_is_grouped_request_by_request(
            self, grouper, examples, monkeypatch):
        monkeypatch.setattr(grouper, "_batch", lambda *arguments: 0)
        requests = self.requests(examples)
        assert grouper.group_many(requests, threads=3) == \
            [grouper.group(request) for request in requests]

    def test_answers_that_are_not_json_are_named(self, grouper, monkeypatch):
        def batch(requests, length, threads, buffer, size):
            answers = b'{"Success":true}\0{not json\0'
            ctypes.memmove(buffer, answers, len(answers))
            return len(answers)
        monkeypatch.setattr(grouper, "_batch", batch)
        with pytest.raises(k7091.GrouperError, match="not JSON: b'{not json'"):
            grouper.group_many([{"Group": "NRD"}, {"Group": "NRD"}])
        with pytest.raises(k7091.GrouperError, match="2 answers to 3 requests"):
            grouper.group_many([{"Group": "NRD"}] * 3, decode=False)

    @pytest.mark.parametrize("threads", [0, -3, 1000])
    def test_any_thread_count_groups(self, grouper, examples, threads):
        requests = self.requests(examples)
        assert grouper.group_many(requests, threads=threads) == \
            [grouper.group(request) for request in requests]


class TestPluginAndData:
    """What changes the process's one plug-in runs in a fresh interpreter."""

    def test_a_data_folder_without_trailing_separator_is_completed(self, grouper, sample_data):
        assert grouper.data == str(sample_data.resolve()) + "/"

    def test_preparation_failure_raises_the_plugins_reason(self, run_python, tmp_path):
        result = run_python(
            "import k7091\n"
            "try:\n"
            f"    k7091.Grouper(data={str(tmp_path)!r})\n"
            "except k7091.GrouperError as error:\n"
            "    print(error)\n")
        assert "could not be prepared" in result.stdout, result.stderr
        assert "ValidationLists.csv.enc" in result.stdout

    def test_after_a_failed_preparation_a_good_folder_prepares(self, run_python, tmp_path):
        result = run_python(
            "import k7091\n"
            "try:\n"
            f"    k7091.Grouper(data={str(tmp_path)!r})\n"
            "except k7091.GrouperError:\n"
            "    pass\n"
            "g = k7091.Grouper()\n"
            "print(g.group({'Group':'NRD','Spell':{'Episodes':[{'RenalMod':'HD',"
            "'RenalSite':'HOSP','RenalAccess':'AVF','HCV':'NEG','HBV':'NEG','HIV':'NEG',"
            "'Age':'64'}]}})['Episodes'][0]['HRG'])\n")
        assert result.stdout.strip() == "LD02A", result.stderr

    def test_a_second_data_folder_gets_a_private_copy_of_the_plugin(
            self, run_python, sample_data, tmp_path):
        import shutil
        copy = tmp_path / "copy"
        shutil.copytree(sample_data, copy)
        result = run_python(
            "import k7091\n"
            "from k7091 import _plugin\n"
            "first = k7091.Grouper()\n"
            "same = k7091.Grouper()\n"
            f"other = k7091.Grouper(data={str(copy)!r})\n"
            "print('shared:', same._plugin is first._plugin)\n"
            "print('private:', other._plugin is not first._plugin)\n"
            "print('prepared:', other.data, _plugin.preparations())\n"
            "other.close()\n"
            f"again = k7091.Grouper(data={str(copy)!r})\n"
            "print('reused:', again._plugin is other._plugin, _plugin.preparations())\n")
        assert "shared: True" in result.stdout, result.stderr
        assert "private: True" in result.stdout, result.stderr
        assert f"prepared: {copy}/ 2" in result.stdout, result.stderr
        assert "reused: True 2" in result.stdout, result.stderr

    @pytest.mark.parametrize("env, expected", [
        ({"GROUPER_PLUGIN": "/nonexistent/libK_7091.so"},
         "GROUPER_PLUGIN names '/nonexistent/libK_7091.so', which does not exist"),
        ({"GROUPER_DATA": "/nonexistent/data"},
         "the data folder '/nonexistent/data' does not exist"),
    ])
    def test_missing_plugin_or_data_is_named(self, run_python, env, expected):
        result = run_python(
            "import k7091\n"
            "try:\n"
            "    k7091.Grouper()\n"
            "except k7091.GrouperError as error:\n"
            "    print(error)\n", env=env)
        assert result.stdout.strip() == expected, result.stderr

    def test_without_any_plugin_the_ways_to_name_one_are_said(self, run_python):
        import ctypes.util
        if ctypes.util.find_library("K_7091"):
            pytest.skip("a plug-in is installed on this machine")
        result = run_python(
            "import k7091\n"
            "try:\n"
            "    k7091.Grouper()\n"
            "except k7091.GrouperError as error:\n"
            "    print(error)\n", env={"GROUPER_PLUGIN": ""})
        assert result.stdout.startswith("no plug-in found: pass plugin=..., set "
                                        "GROUPER_PLUGIN, or keep libK_7091.so beside"), \
            result.stderr

    def test_a_closed_grouper_refuses_to_group(self, run_python):
        result = run_python(
            "import k7091\n"
            "g = k7091.Grouper()\n"
            "g.close()\n"
            "try:\n"
            "    g.group({'Group': 'NRD'})\n"
            "except k7091.GrouperError as error:\n"
            "    print(error)\n")
        assert result.stdout.strip() == "the Grouper is closed", result.stderr

    def test_a_closed_grouper_refuses_to_group_many(self, run_python):
        result = run_python(
            "import k7091\n"
            "g = k7091.Grouper()\n"
            "g.close()\n"
            "try:\n"
            "    g.group_many([{'Group': 'NRD'}], threads=2)\n"
            "except k7091.GrouperError as error:\n"
            "    print(error)\n")
        assert result.stdout.strip() == "the Grouper is closed", result.stderr

    def test_a_grouper_travels_by_pickle(self, grouper, examples):
        import pickle
        copy = pickle.loads(pickle.dumps(grouper))
        assert copy.data == grouper.data
        assert copy.group(examples("nrd")[0]) == grouper.group(examples("nrd")[0])
        copy.close()


def without_traces(answer):
    """The answer with its "Trace" members left out."""
    plain = {name: value for name, value in answer.items() if name != "Trace"}
    if isinstance(answer.get("Episodes"), list):
        plain["Episodes"] = [{name: value for name, value in part.items() if name != "Trace"}
                             for part in answer["Episodes"]]
    return plain


def has_any_trace(answer):
    return "Trace" in answer or any("Trace" in part for part in answer.get("Episodes", []))


def step_names(part):
    return [step["Step"] for step in part["Trace"]]


class TestTrace:
    MODES = ("nrd", "acc", "em", "apc", "nac", "pcc", "ncc")

    def test_without_trace_the_answers_are_unchanged(self, grouper, examples):
        requests = [request for mode in self.MODES for request in examples(mode)]
        plain = [grouper.group(request) for request in requests]
        assert [grouper.group(request, trace=False) for request in requests] == plain
        assert grouper.group_many(requests, trace=False) == plain
        assert not any(has_any_trace(answer) for answer in plain)
        renal = by_id(plain)
        for spell, hrg in NRD_HRGS.items():
            assert episode(renal[spell]).get("HRG") == hrg, spell

    @pytest.mark.parametrize("mode", MODES)
    def test_traced_answers_carry_a_trace_on_every_part_and_are_otherwise_the_same(
            self, grouper, examples, mode):
        for request in examples(mode):
            answer = grouper.group(request, trace=True)
            assert isinstance(answer["Trace"], list), request["Spell"].get("Id")
            for part in answer["Episodes"]:
                assert isinstance(part["Trace"], list) and part["Trace"], part.get("Id")
            assert without_traces(answer) == grouper.group(request)

    def test_the_renal_trace_shows_the_steps_and_the_candidate_chosen(self, grouper, examples):
        nrd01 = next(r for r in examples("nrd") if r["Spell"]["Id"] == "NRD01")
        answer = grouper.group(nrd01, trace=True)
        # A renal record is grouped on its own: the spell part runs no step.
        assert answer["Trace"] == []
        part = episode(answer)
        # The record check finds every field present and writes nothing; the markers are
        # gathered as HCV, HBV, HIV; "HD" at a hospital site (the third trigger group, after
        # RenalHomeSite and AgeChild) with a fistula is its second candidate.
        assert step_names(part) == ["RecordCheck", "VirusMarkers", "RenalHrg", "Outcome"]
        assert part["Trace"][0] == {"Step": "RecordCheck"}
        assert part["Trace"][1] == {"Step": "VirusMarkers", "Wrote": [
            {"Item": "RenalBBV", "Values": ["NEG", "NEG", "NEG"]}]}
        lookup = part["Trace"][2]["Lookups"][0]
        assert {name: lookup[name] for name in ("Grouping", "Field", "Key", "Entry", "Chosen")} == {
            "Grouping": "Renal", "Field": "RenalMod", "Key": "HD", "Entry": True,
            "Chosen": {"Group": 3, "Candidate": 2, "HRG": "LD02A"}}
        assert part["Trace"][2]["Wrote"] == [{"Item": "HRG", "Value": "LD02A"}]

    def test_every_form_of_request_is_traced_alike(self, grouper, examples):
        request = examples("nrd")[0]
        traced = grouper.group(request, trace=True)
        text = json.dumps(request, indent=1)
        assert grouper.group(text, trace=True) == traced
        assert grouper.group(text.encode(), trace=True) == traced
        assert json.loads(grouper.group_json(request, trace=True)) == traced
        # The caller's own "Trace": false gives way, and the caller's dict stays as it was.
        mine = dict(request, Trace=False)
        assert grouper.group(mine, trace=True) == traced
        assert mine["Trace"] is False

    @pytest.mark.parametrize("threads", [1, 3])
    def test_group_many_traces_every_request_in_order(self, grouper, examples, threads):
        requests = [request for mode in ("nrd", "apc", "em") for request in examples(mode)] * 3
        expected = [grouper.group(request, trace=True) for request in requests]
        assert grouper.group_many(requests, threads=threads, trace=True) == expected
        texts = grouper.group_many(requests, threads=threads, decode=False, trace=True)
        assert [json.loads(text) for text in texts] == expected

    @pytest.mark.parametrize("text, traced", [
        (b'{"Group":"NRD"}', b'{"Trace":true,"Group":"NRD"}'),
        (b' \n{ "Group":"NRD"}', b'{"Trace":true, "Group":"NRD"}'),
        (b"{}", b'{"Trace":true}'),
        (b"{ \t}", b'{"Trace":true \t}'),
        (b"[1]", b"[1]"),
        (b"", b""),
    ])
    def test_the_trace_member_goes_first_in_the_root_object(self, text, traced):
        assert grouper_module._with_trace(text) == traced
