"""The native block writer and answer reader against the Python ones they stand in for: the
same bytes, the same answers and the same exceptions, or a block left to the Python code."""

import datetime
import fractions
import json
import os
from collections import OrderedDict, UserDict

import numpy
import pandas
import pytest

from k7091 import _accelerator
from k7091 import _batch
from k7091 import grouper as grouper_module

NATIVE = _accelerator.NATIVE
needs_native = pytest.mark.skipif(NATIVE is None, reason="the native extension is not built")

PURE_WRITER = _batch.BlockWriter(grouper_module._ENCODER, grouper_module._encode,
                                 grouper_module._encode_traced, grouper_module.NON_TEXT_VALUE)
NATIVE_WRITER = _batch.BlockWriter(grouper_module._ENCODER, grouper_module._encode,
                                   grouper_module._encode_traced, grouper_module.NON_TEXT_VALUE,
                                   NATIVE)


def test_the_build_puts_the_extension_where_the_package_finds_it():
    if os.environ.get("GROUPER_PYTHON_NATIVE") == "1":
        assert NATIVE is not None
        assert grouper_module.NATIVE is NATIVE


def outcome(work):
    """What work() gives, or the type and message of what it raises."""
    try:
        return ("gives", work())
    except Exception as failure:  # compared between the two paths
        return ("raises", type(failure), str(failure))


def request(**items):
    return {"Group": "NRD", "Spell": {"Id": "S1", "Episodes": [dict({"Id": "1"}, **items)]}}


class Subclassed(dict):
    pass


def circular():
    looped = request()
    looped["Spell"]["Episodes"].append(looped)
    return looped


def deep(levels):
    nested = "x"
    for _ in range(levels):
        nested = [nested]
    return request(Deep=nested)


# (name, request, whether the native writer writes it itself rather than leaving it)
WRITER_CASES = [
    ("text", request(Age="64", RenalMod="HD"), True),
    ("unicode", request(Name="Zoë 日本 😀", **{"Ключ": "ä"}), True),
    ("escapes", request(Text='quote " backslash \\ slash / \n\r\t\b\f'), True),
    ("control characters", request(Text="\x01\x1f\x7f\x00end"), True),
    ("a NUL inside a text", request(Id="a\0b", Codes=["\0", "b\0c"]), True),
    ("nested lists and objects", request(Codes=[["A", ["B"]], [], {"In": {"Deeper": "x"}}],
                                         Empty={}, Tuple=("a", "b")), True),
    ("ints", request(Age=64, Zero=0, Negative=-5, Codes=[1, 2, -3]), True),
    ("big ints", request(Big=2 ** 63, Bigger=-(2 ** 63) - 1, Huge=10 ** 40), True),
    ("an int past Python's digits", request(Huge=10 ** 5000), False),
    ("whole floats", request(Age=64.0, Zero=-0.0, Big=1e20, Huger=1e300), True),
    ("a fraction float", request(Age=2.5), False),
    ("an infinite float", request(Age=float("inf")), False),
    ("missing values", request(Age=None, Los=float("nan"), Na=pandas.NA, Nat=pandas.NaT,
                               Codes=["A", None, float("nan"), pandas.NA]), True),
    ("the trace flag", dict(request(), Trace=True), True),
    ("a false trace flag inside", dict(request(), Spell={"Trace": False, "Id": "1"}), True),
    ("a bool item", request(Flag=True), False),
    ("a bool in a list", request(Codes=["A", False]), False),
    ("a text trace", dict(request(), Trace="yes"), True),
    ("numpy values", request(Age=numpy.int64(64), Los=numpy.float64(3.0),
                             Code=numpy.str_("A1"), Gap=numpy.float64("nan"),
                             Small=numpy.int8(-4), Unsigned=numpy.uint64(2 ** 64 - 1)), True),
    ("a numpy fraction", request(Age=numpy.float64(2.5)), False),
    ("a numpy bool", request(Flag=numpy.bool_(True)), False),
    ("dates", request(Start=datetime.date(2024, 1, 2),
                      End=datetime.datetime(2024, 2, 3, 4, 5)), True),
    ("a whole fraction", request(Age=fractions.Fraction(8, 2)), True),
    ("a fraction", request(Age=fractions.Fraction(1, 3)), False),
    ("bytes", request(Code=b"A1"), False),
    ("an object", request(Code=object()), False),
    ("a set", request(Codes={"A"}), False),
    ("a lone surrogate", request(Code="\ud800"), False),
    ("a lone surrogate in a name", request(**{"\udcff": "x"}), False),
    ("a name that is not text", {"Group": "NRD", 1: "x"}, False),
    ("an ordered dict inside", request(In=OrderedDict(a="1")), False),
    ("a mapping inside", request(In=UserDict(a="1")), False),
    ("a dict subclass", Subclassed(request()), False),
    ("a circular reference", circular(), False),
    ("deep nesting", deep(200), False),
    ("nesting the native writer takes", deep(20), True),
    ("an empty request", {}, True),
]


@needs_native
class TestWriter:
    @pytest.mark.parametrize("trace", [False, True])
    @pytest.mark.parametrize("name, case, handled", WRITER_CASES,
                             ids=[case[0] for case in WRITER_CASES])
    def test_a_request_is_written_as_the_python_writer_writes_it(self, name, case, handled,
                                                                  trace):
        assert outcome(lambda: NATIVE_WRITER([case], trace)) == \
            outcome(lambda: PURE_WRITER([case], trace))
        assert (NATIVE.write_block([case], trace, _batch.item_text, _batch.ABSENT,
                                   _batch.Mapping) is not None) == handled

    @pytest.mark.parametrize("trace", [False, True])
    def test_a_block_of_every_case_is_written_alike(self, trace):
        written = [case for _, case, handled in WRITER_CASES if handled]
        assert NATIVE_WRITER(written, trace) == PURE_WRITER(written, trace)
        # One request the native writer leaves makes the Python writer write the block.
        for _, odd, handled in WRITER_CASES:
            if not handled:
                block = written + [odd] + written
                assert outcome(lambda: NATIVE_WRITER(block, trace)) == \
                    outcome(lambda: PURE_WRITER(block, trace))

    def test_blocks_that_are_not_all_dicts_are_left_to_the_python_writer(self):
        texts = [json.dumps(request()), json.dumps(request()).encode(), request()]
        assert NATIVE_WRITER(texts, False) == PURE_WRITER(texts, False)
        with pytest.raises(TypeError):
            NATIVE.write_block((request(),), False, _batch.item_text, _batch.ABSENT,
                               _batch.Mapping)


def answers_block(*texts):
    return b"".join(text + b"\0" for text in texts)


def read(answers, count, native):
    return repr(_batch.decoded_answers(answers, count, grouper_module._decode, native))


def nested(levels):
    return b"[" * levels + b"1" + b"]" * levels


# (name, answers, their count, whether the native reader reads them itself)
READER_CASES = [
    ("objects", answers_block(b'{"Id":"1","Success":true,"Episodes":[{"HRG":"LD02A"}]}',
                              b'{"Id":"2","Success":false,"Errors":[],"Nothing":null}'), 2, True),
    ("unicode", answers_block('{"Name":"Zoë 日本 😀","Ключ":"ä"}'.encode()), 1, True),
    ("escapes", answers_block(br'{"T":"\"\\\/\b\f\n\r\t\u00e9\u0000\ud83d\ude00"}'), 1, True),
    ("a lone low surrogate escape", answers_block(br'{"T":"\udc00"}'), 1, True),
    ("a lone high surrogate escape", answers_block(br'{"T":"\ud800x","U":"\ud800\u0041"}'), 1,
     True),
    ("a bad escape after a high surrogate", answers_block(br'{"T":"\ud800\uZZZZ"}'), 1, False),
    ("an encoded surrogate", answers_block(b'{"T":"\xed\xa0\x80"}'), 1, True),
    ("numbers", answers_block(b'{"I":0,"N":-12,"F":1.5,"E":1e5,"Z":-0.0,"S":1E-7,'
                              b'"B":123456789012345678901234567890,"M":-999999999999999999}'),
     1, True),
    ("overflowing and underflowing floats", answers_block(b'{"F":1e400,"G":-1e-400}'), 1, True),
    ("numbers cut short", answers_block(b"[1.]", b"[1e]", b"[-]", b"[01]", b"[1e+]"), 5, False),
    ("an int past Python's digits", answers_block(b'{"I":' + b"9" * 5000 + b"}"), 1, False),
    ("NaN and infinities", answers_block(b'{"A":NaN,"B":Infinity,"C":-Infinity}'), 1, False),
    ("a repeated name", answers_block(b'{"a":1,"b":2,"a":3}'), 1, True),
    ("blanks around", answers_block(b' \t\r\n{"a" : [ 1 , 2 ] } \n'), 1, True),
    ("values that are not objects", answers_block(b'[1,"x"]', b'"text"', b"3", b"null"), 4,
     True),
    ("nesting the native reader takes", answers_block(nested(30)), 1, True),
    ("deep nesting", answers_block(nested(500)), 1, False),
    ("an empty answer", answers_block(b"{}", b""), 2, False),
    ("two values in one answer", answers_block(b"{},{}"), 1, False),
    ("answers joined across the NUL", b'"x\0y",1\0', 2, False),
    ("not JSON", answers_block(b"{}", b"{nope}"), 2, False),
    ("invalid UTF-8", answers_block(b'{"T":"\xff"}'), 1, False),
    ("a raw control character", answers_block(b'{"T":"a\tb"}'), 1, False),
    ("a trailing comma", answers_block(b'{"a":1,}'), 1, False),
    ("fewer answers than requests", answers_block(b"{}"), 2, False),
    ("more answers than requests", answers_block(b"{}", b"{}"), 1, False),
    ("no NUL at the end", b'{}\0{"a":1}', 2, False),
    ("nothing", b"", 1, False),
    ("a count past the bytes", answers_block(b"{}"), 2 ** 40, False),
]


@needs_native
class TestReader:
    @pytest.mark.parametrize("name, answers, count, handled", READER_CASES,
                             ids=[case[0] for case in READER_CASES])
    def test_answers_are_read_as_json_loads_reads_them(self, name, answers, count, handled):
        assert outcome(lambda: read(answers, count, NATIVE)) == \
            outcome(lambda: read(answers, count, None))
        assert (NATIVE.read_answers(answers, count) is not None) == handled

    def test_member_names_are_made_once_per_block(self):
        answers = NATIVE.read_answers(answers_block(b'{"HRG":"A"}', b'{"HRG":"B"}'), 2)
        assert answers == [{"HRG": "A"}, {"HRG": "B"}]
        assert next(iter(answers[0])) is next(iter(answers[1]))

    def test_the_grouped_examples_read_alike(self, grouper, examples):
        requests = [r for mode in ("nrd", "acc", "em", "apc", "nac", "pcc", "ncc")
                    for r in examples(mode)]
        answers = answers_block(*(grouper.group_json(r).encode() for r in requests))
        answers_traced = answers_block(*(grouper.group_json(r, trace=True).encode()
                                         for r in requests))
        for block in (answers, answers_traced):
            assert NATIVE.read_answers(block, len(requests)) is not None
            assert read(block, len(requests), NATIVE) == read(block, len(requests), None)


@needs_native
class TestGroupMany:
    @pytest.mark.parametrize("threads, trace", [(1, False), (3, False), (2, True)])
    def test_answers_are_the_same_with_and_without_the_extension(
            self, grouper, examples, monkeypatch, threads, trace):
        monkeypatch.setattr(grouper_module, "_BLOCK", 40)
        requests = [r for mode in ("nrd", "acc", "em", "apc") for r in examples(mode)] * 3
        requests.append(request(Age=numpy.int64(70), Los=None, Start=datetime.date(2024, 1, 2)))
        native = grouper.group_many(requests, threads=threads, trace=trace)
        monkeypatch.setattr(grouper_module, "NATIVE", None)
        monkeypatch.setattr(grouper_module, "_WRITE_BLOCK", PURE_WRITER)
        assert repr(grouper.group_many(requests, threads=threads, trace=trace)) == repr(native)

    def test_faults_are_named_as_without_the_extension(self, grouper, monkeypatch):
        faulty = [request(), request(Flag=True), request()]
        native = outcome(lambda: grouper.group_many(faulty))
        monkeypatch.setattr(grouper_module, "NATIVE", None)
        monkeypatch.setattr(grouper_module, "_WRITE_BLOCK", PURE_WRITER)
        assert native == outcome(lambda: grouper.group_many(faulty))
        assert native[0] == "raises" and native[1] is TypeError


@needs_native
class TestMutations:
    """Seeded random cases beyond the tables: what the native code does must never differ
    from what the Python code does, whichever of them ends up doing it."""

    BYTES = [b"\0", b'"', b"\\", b"{", b"}", b"[", b"]", b",", b":", b" ", b"0", b"-", b".",
             b"e", b"u", b"\xff", b"\xc3", b"\xed", b"\x01", b"n"]

    def test_damaged_answers_read_as_json_loads_reads_them(self, grouper, examples):
        import random
        requests = [r for mode in ("nrd", "acc", "em", "apc") for r in examples(mode)]
        texts = [grouper.group_json(r).encode() for r in requests]
        chance = random.Random(7091)
        for _ in range(400):
            block = bytearray(answers_block(*chance.sample(texts, 5)))
            for _ in range(chance.randint(1, 3)):
                at = chance.randrange(len(block))
                block[at:at + 1] = chance.choice(self.BYTES)
            block = bytes(block)
            count = block.count(b"\0")
            assert outcome(lambda: read(block, count, NATIVE)) == \
                outcome(lambda: read(block, count, None)), block

    VALUES = ["A01", "", "Zoë", "\0", '"\\', "\ud800", 7, -2 ** 70, 3.0, 2.5, float("nan"),
              None, True, numpy.int32(5), numpy.float64(4.0), datetime.date(2023, 4, 1),
              pandas.NA, b"x", ("a", None), [], {}]

    def random_value(self, chance, depth):
        roll = chance.random()
        if depth < 4 and roll < 0.2:
            return {chance.choice(["Id", "Trace", "Codes", "Ä", "\n"]):
                    self.random_value(chance, depth + 1) for _ in range(chance.randint(0, 3))}
        if depth < 4 and roll < 0.35:
            return [self.random_value(chance, depth + 1) for _ in range(chance.randint(0, 3))]
        return chance.choice(self.VALUES)

    @pytest.mark.parametrize("trace", [False, True])
    def test_random_requests_are_written_as_the_python_writer_writes_them(self, trace):
        import random
        chance = random.Random(34)
        for _ in range(400):
            block = [{"Group": "NRD", "Spell": self.random_value(chance, 0)}
                     for _ in range(chance.randint(1, 3))]
            assert outcome(lambda: NATIVE_WRITER(block, trace)) == \
                outcome(lambda: PURE_WRITER(block, trace)), block
