"""Grouping Dask DataFrames on a cluster of several worker processes."""

import dask
import dask.dataframe as dd
import pandas
import pytest
from distributed import Client, LocalCluster

import k7091
from k7091 import distributed as grouping

README_EXAMPLE = """
import sys
import warnings
from distributed import Client, LocalCluster
import dask.dataframe as dd
import k7091
from k7091 import distributed as grouping

csv, data = sys.argv[1], sys.argv[2]
with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) \\
        as cluster, Client(cluster) as client:
    episodes = dd.read_csv(csv, dtype=str, keep_default_na=False, blocksize=600)
    results = k7091.group_dask(episodes, "APC", data=data)
    # Nothing has been grouped yet: no worker has prepared the plug-in.
    print("lazy", sum(client.run(grouping.worker_preparations).values()) == 0)
    print("partitions", results.npartitions == episodes.npartitions > 1)
    grouped = results.compute()
    expected = k7091.Grouper(data=data).group_frame(k7091.read_csv(csv), "APC")
    print("equal", grouped.reset_index(drop=True).equals(expected.reset_index(drop=True)))
"""


@pytest.fixture(scope="module")
def client(plugin_path, sample_data):
    with LocalCluster(n_workers=3, threads_per_worker=2, processes=True,
                      dashboard_address=None, worker_dashboard_address=None) as cluster, \
            Client(cluster) as connected:
        yield connected


def apc_frame(examples):
    """The APC examples as one row per episode, several spells of more than one episode."""
    rows = []
    for request in examples("apc"):
        for number, episode in enumerate(request["Spell"]["Episodes"]):
            row = {"SpellId": request["Spell"]["Id"], "Id": episode.get("Id", str(number))}
            for field, value in episode.items():
                row[field] = ";".join(value) if isinstance(value, list) else value
            rows.append(row)
    return pandas.DataFrame(rows)


def renal_frame(examples, copies=20):
    rows = []
    for copy in range(copies):
        for request in examples("nrd"):
            row = dict(request["Spell"]["Episodes"][0])
            row["SpellId"] = f'{request["Spell"]["Id"]}-{copy}'
            rows.append(row)
    return pandas.DataFrame(rows)


def test_the_readme_example_runs_lazily_in_a_process_without_a_grouper(
        run_python, examples, sample_data, tmp_path):
    csv = tmp_path / "apc.csv"
    apc_frame(examples).to_csv(csv, index=False)
    code = README_EXAMPLE.replace("sys.argv[1], sys.argv[2]", f"{str(csv)!r}, {str(sample_data)!r}")
    result = run_python(code, env={"GROUPER_DATA": ""})
    assert result.stdout.split() == ["lazy", "True", "partitions", "True", "equal", "True"], \
        result.stderr[-3000:]


class TestGroupDask:
    def test_split_spells_group_as_on_one_machine(self, client, grouper, examples, plugin_path,
                                                  sample_data):
        frame = apc_frame(examples)
        assert frame["SpellId"].duplicated().any(), "the examples need spells of several rows"
        # Partitions of three rows cut through spells of several episodes.
        ddf = dd.from_pandas(frame, chunksize=3, sort=True)
        assert ddf.known_divisions
        parts = [part.compute() for part in ddf.to_delayed()]
        assert any(len(before) and len(after) and before["SpellId"].iloc[-1] ==
                   after["SpellId"].iloc[0] for before, after in zip(parts, parts[1:])), \
            "some spell must cross a partition boundary"
        result = k7091.group_dask(ddf, "APC", data=str(sample_data), plugin=str(plugin_path))
        # The result keeps the input's partitions and divisions.
        assert result.npartitions == ddf.npartitions and result.divisions == ddf.divisions
        pandas.testing.assert_frame_equal(result.compute(), grouper.group_frame(frame, "APC"))

    def test_spells_in_the_index_with_known_divisions_group_partition_by_partition(
            self, client, grouper, examples, plugin_path, sample_data):
        frame = apc_frame(examples).set_index("SpellId")
        ddf = dd.from_pandas(frame, npartitions=4, sort=True)
        result = k7091.group_dask(ddf, "APC", data=str(sample_data), plugin=str(plugin_path))
        assert result.divisions == ddf.divisions
        pandas.testing.assert_frame_equal(result.compute(),
                                          grouper.group_frame(frame.sort_index(), "APC"))

    @pytest.mark.parametrize("cut, message", [
        ([4, 2, 4], "fills the whole partition"),
        ([3, 0, 7], "is empty"),
    ], ids=["spell-over-three-partitions", "empty-partition-between"])
    def test_spells_that_cannot_be_seen_whole_are_refused_naming_them(
            self, client, plugin_path, sample_data, cut, message):
        frame = pandas.DataFrame({"SpellId": ["A"] * 3 + ["B"] * 4 + ["C"] * 3,
                                  "Id": [str(n) for n in range(10)], "Age": ["60"] * 10})
        pieces, at = [], 0
        for rows in cut:
            pieces.append(frame.iloc[at:at + rows])
            at += rows
        ddf = dd.from_delayed([dask.delayed(piece) for piece in pieces], meta=frame.iloc[:0])
        with pytest.raises(ValueError, match=f'"B" {message}|{message}'):
            k7091.group_dask(ddf, "APC", data=str(sample_data),
                             plugin=str(plugin_path)).compute()

    def test_rows_of_a_spell_apart_are_refused(self, client, plugin_path, sample_data):
        frame = pandas.DataFrame({"SpellId": ["A", "B", "A"], "Id": ["1", "1", "2"]})
        ddf = dd.from_pandas(frame, npartitions=1, sort=False)
        with pytest.raises(ValueError, match='the rows of the spell "A" are not together'):
            k7091.group_dask(ddf, "APC", data=str(sample_data),
                             plugin=str(plugin_path)).compute()

    @pytest.mark.parametrize("mode", ["NRD", "ACC", "EM"])
    def test_single_record_modes_group_as_on_one_machine(self, client, grouper, examples,
                                                         plugin_path, sample_data, mode):
        frame = renal_frame(examples) if mode == "NRD" else apc_like(examples, mode.lower())
        ddf = dd.from_pandas(frame, npartitions=5, sort=False)
        result = k7091.group_dask(ddf, mode, data=str(sample_data), plugin=str(plugin_path))
        pandas.testing.assert_frame_equal(result.compute(), grouper.group_frame(frame, mode))

    def test_aligned_partitions_and_frames_without_spells_group_partition_by_partition(
            self, client, grouper, examples, plugin_path, sample_data):
        frame = renal_frame(examples)
        expected = grouper.group_frame(frame, "NRD")
        ddf = dd.from_pandas(frame, npartitions=4, sort=False)
        aligned = k7091.group_dask(ddf, "NRD", data=str(sample_data), plugin=str(plugin_path),
                                   aligned=True)
        pandas.testing.assert_frame_equal(aligned.compute(), expected)
        no_spells = frame.drop(columns="SpellId")
        result = k7091.group_dask(dd.from_pandas(no_spells, npartitions=4, sort=False), "NRD",
                                  data=str(sample_data), plugin=str(plugin_path))
        pandas.testing.assert_frame_equal(result.compute(), grouper.group_frame(no_spells, "NRD"))

    def test_each_worker_process_prepares_the_plugin_once(self, client, examples, plugin_path,
                                                          sample_data):
        frame = renal_frame(examples, copies=50)
        ddf = dd.from_pandas(frame, npartitions=24, sort=False)
        k7091.group_dask(ddf, "NRD", data=str(sample_data), plugin=str(plugin_path)).compute()
        kept = client.run(grouping.worker_groupers)
        preparations = client.run(grouping.worker_preparations)
        assert len(kept) == 3
        assert set(kept.values()) <= {0, 1} and max(kept.values()) == 1
        assert set(preparations.values()) <= {0, 1}

    def test_a_worker_without_the_data_reports_why(self, client, examples, plugin_path,
                                                   tmp_path):
        ddf = dd.from_pandas(renal_frame(examples, copies=1), npartitions=2, sort=False)
        with pytest.raises(k7091.GrouperError, match="does not exist"):
            k7091.group_dask(ddf, "NRD", data=str(tmp_path / "missing"),
                             plugin=str(plugin_path)).compute()


def apc_like(examples, mode):
    """A single-record mode's examples as one row each, lists as numbered columns."""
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
    copies = [dict(row, SpellId=f"{row['SpellId']}-{copy}") for copy in range(4) for row in rows]
    return pandas.DataFrame(copies)
