#!/usr/bin/python3
"""Writes examples/<mode>.csv from examples/<mode>.jsonl: one row per episode under a header
of SpellId, Id and the fields in order of first use, list fields as numbered columns
(Diagnosis_1, Diagnosis_2, ...). Run it after changing an example file of JSON Lines.

Usage: scripts/examples-csv.py [MODE ...]   (default: every examples/*.jsonl)
"""
import csv
import json
import pathlib
import sys

EXAMPLES = pathlib.Path(__file__).resolve().parent.parent / "examples"


def columns_of(spells):
    singles, lists = [], {}
    for spell in spells:
        for episode in spell["Episodes"]:
            for name, value in episode.items():
                if isinstance(value, list):
                    lists[name] = max(lists.get(name, 0), len(value))
                    if name not in singles:
                        singles.append(name)
                elif name not in singles:
                    singles.append(name)
    header = ["SpellId"]
    for name in singles:
        if name in lists:
            header += [f"{name}_{n}" for n in range(1, lists[name] + 1)]
        else:
            header.append(name)
    return header


def rows_of(spells, header):
    for spell in spells:
        for episode in spell["Episodes"]:
            row = {"SpellId": spell.get("Id", "")}
            for name, value in episode.items():
                if isinstance(value, list):
                    for n, code in enumerate(value, 1):
                        row[f"{name}_{n}"] = code
                else:
                    row[name] = value
            yield [row.get(column, "") for column in header]


def convert(source):
    spells = [json.loads(line)["Spell"] for line in source.read_text().splitlines() if line.strip()]
    header = columns_of(spells)
    with source.with_suffix(".csv").open("w", newline="") as out:
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(header)
        writer.writerows(rows_of(spells, header))


def main(modes):
    sources = [EXAMPLES / f"{mode.lower()}.jsonl" for mode in modes] or sorted(EXAMPLES.glob("*.jsonl"))
    for source in sources:
        convert(source)


if __name__ == "__main__":
    main(sys.argv[1:])
