"""Grouping Dask DataFrames on a cluster of several worker processes."""

import dask
import dask.dataframe as dd
import pandas
import pytest
from distributed import Client, LocalCluster

import k7091
from k7091 import distributed as grouping


class TestPlan:
    # Each partition as (rows, first spell, rows of its leading run, last spell).
    @pytest.mark.parametrize("boundaries, plans", [
        ([(3, "A", 1, "C"), (2, "D", 1, "E")], [[(0, 0, 3)], [(1, 0, 2)]]),
        ([(3, "A", 1, "C"), (2, "C", 1, "E")], [[(0, 0, 3), (1, 0, 1)], [(1, 1, 2)]]),
        # A spell over three partitions, the middle one wholly of it.
        ([(2, "A", 1, "B"), (2, "B", 2, "B"), (3, "B", 1, "D")],
         [[(0, 0, 2), (1, 0, 2), (2, 0, 1)], [], [(2, 1, 3)]]),
        # Empty partitions in between are stepped over.
        ([(2, "A", 1, "B"), (0, "", 0, ""), (2, "B", 1, "C")],
         [[(0, 0, 2), (2, 0, 1)], [], [(2, 1, 2)]]),
        # Rows without a spell never continue one.
        ([(2, "A", 1, ""), (2, "", 1, "C")], [[(0, 0, 2)], [(1, 0, 2)]]),
    ], ids=["aligned", "one-split", "over-three", "empty-between", "blank-spells"])
    def test_split_spells_move_to_the_partition_where_they_start(self, boundaries, plans):
        assert grouping.plan_pieces(boundaries) == plans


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


class TestGroupDask:
    def test_split_spells_group_as_on_one_machine(self, client, grouper, examples, plugin_path,
                                                  sample_data):
        frame = apc_frame(examples)
        assert frame["SpellId"].duplicated().any(), "the examples need spells of several rows"
        # Partitions of three rows cut through spells of several episodes.
        ddf = dd.from_pandas(frame, chunksize=3, sort=False)
        boundaries = dask.compute(*[dask.delayed(grouping._boundary)(part, "SpellId")
                                    for part in ddf.to_delayed()])
        assert any(len(pieces) > 1 for pieces in grouping.plan_pieces(boundaries)), \
            "some spell must cross a partition boundary"
        result = k7091.group_dask(ddf, "APC", data=str(sample_data), plugin=str(plugin_path))
        assert result.npartitions > 1
        pandas.testing.assert_frame_equal(result.compute(), grouper.group_frame(frame, "APC"))

    @pytest.mark.parametrize("mode", ["NRD", "ACC", "EM"])
    def test_single_record_modes_group_as_on_one_machine(self, client, grouper, examples,
                                                         plugin_path, sample_data, mode):
        frame = renal_frame(examples) if mode == "NRD" else apc_like(examples, mode.lower())
        ddf = dd.from_pandas(frame, npartitions=5, sort=False)
        result = k7091.group_dask(ddf, mode, data=str(sample_data), plugin=str(plugin_path))
        pandas.testing.assert_frame_equal(result.compute(), grouper.group_frame(frame, mode))

    def test_aligned_partitions_and_frames_without_spells_skip_the_boundary_pass(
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
    return pandas.DataFrame(rows * 4)
