"""Groups a few renal records with the Python binding: one request, many requests, a pandas
DataFrame and, with --dask, the same DataFrame on a local Dask cluster of two workers.

    GROUPER_PLUGIN=build/bin/libK_7091.so /usr/bin/python3 python/examples/group_examples.py [--dask]

The sample data beside the plug-in is used unless GROUPER_DATA names another folder.
"""

import sys

import k7091


def main():
    grouper = k7091.Grouper()

    # One request, as the plug-in takes it; the answer as a dict.
    answer = grouper.group({"Group": "NRD", "Spell": {"Id": "R1", "Episodes": [
        {"Id": "1", "RenalMod": "HD", "RenalSite": "HOSP", "RenalAccess": "AVF",
         "HCV": "NEG", "HBV": "NEG", "HIV": "NEG", "Age": "64"}]}})
    print("one request:", answer["Episodes"][0]["HRG"])

    # Many requests on native threads, answered in order.
    requests = [{"Group": "NRD", "Spell": {"Id": f"R{age}", "Episodes": [
        {"Id": "1", "RenalMod": "HD", "RenalSite": "HOSP", "RenalAccess": "TLC",
         "HCV": "NEG", "HBV": "NEG", "HIV": "NEG", "Age": str(age)}]}} for age in (12, 40, 71)]
    print("many:", [a["Episodes"][0]["HRG"] for a in grouper.group_many(requests, threads=2)])

    # A DataFrame of episodes, one row each; the results keep its index.
    import pandas
    frame = pandas.DataFrame({
        "SpellId": ["A", "B", "C"], "Id": ["1", "1", "1"],
        "RenalMod": ["HD", "APD", "HD"], "RenalSite": ["SAT", "HOME", None],
        "RenalAccess": ["AVG", None, None], "HCV": ["NEG", None, None],
        "HBV": ["NEG", None, None], "HIV": ["NEG", None, None], "Age": ["68", "58", None]})
    results = grouper.group_frame(frame, "NRD")
    print(results.to_string())

    if "--dask" in sys.argv:
        import dask.dataframe as dd
        from distributed import Client, LocalCluster
        plugin, data = grouper.plugin_path, grouper.data
        with LocalCluster(n_workers=2, threads_per_worker=1) as cluster, Client(cluster):
            ddf = dd.from_pandas(frame, npartitions=2, sort=False)
            on_cluster = k7091.group_dask(ddf, "NRD", data=data, plugin=plugin).compute()
        print("the cluster agrees:", on_cluster.equals(results))


if __name__ == "__main__":
    main()
