#!/usr/bin/python3
"""The summary page of `grouper group --report` in a real browser: headless Chromium opens the
page written for every example of every mode and reads the charts back; their bars must be
the numbers of the summary document that `--summary FILE.json` writes for the same run, and
the page must load nothing from elsewhere.

Usage: summary_report_test.py GROUPER_EXECUTABLE EXAMPLES_FOLDER
Exits with 77 (a skipped test) when Chromium or its driver is not installed."""

import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_page_test import SKIPPED, find_browser  # noqa: E402

GROUPER = sys.argv[1] if len(sys.argv) > 1 else ""
EXAMPLES = sys.argv[2] if len(sys.argv) > 2 else ""
MAX_BARS = 40  # the renderer draws the most frequent 40 of a table


def code_label(entry, code):
    return entry["mode"] + " " + entry[code] + (" " + entry["text"] if entry.get("text") else "")


OUTCOMES = [("grouped", "grouped"), ("groupedWithErrors", "grouped with errors"),
            ("notGrouped", "not grouped"), ("unreadable", "unreadable")]


def expected_charts(summary):
    """Each chart's bars, as (label, count), from the summary document."""
    totals = [("spells " + label, summary["spells"][key]) for key, label in OUTCOMES]
    totals += [("episodes " + label, summary["episodes"][key]) for key, label in OUTCOMES]
    modes = [(mode["mode"] + " " + label, mode["spells"][key])
             for mode in summary["modes"] for key, label in OUTCOMES]
    return {
        "totals": totals,
        "modes": modes,
        "hrgs": [(code_label(e, "hrg"), e["count"]) for e in summary["hrgs"]][:MAX_BARS],
        "groupingMethodFlags": [(code_label(e, "flag"), e["count"])
                                for e in summary["groupingMethodFlags"]][:MAX_BARS],
        "errors": [(e["field"] + " " + e["message"], e["count"]) for e in summary["errors"]][:MAX_BARS],
        "unbundledHrgs": [(code_label(e, "hrg"), e["count"]) for e in summary["unbundledHrgs"]][:MAX_BARS],
    }


class SummaryReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service as DriverService

        cls.folder = tempfile.TemporaryDirectory()
        every = os.path.join(cls.folder.name, "every-mode.jsonl")
        with open(every, "w") as out:
            for path in sorted(glob.glob(os.path.join(EXAMPLES, "*.jsonl"))):
                with open(path) as example:
                    out.write(example.read())
            out.write("not a request\n")  # one unreadable line
        cls.summary_path = os.path.join(cls.folder.name, "summary.json")
        cls.page_path = os.path.join(cls.folder.name, "report.html")
        run = subprocess.run([GROUPER, "group", "-q", every, "-o", os.devnull, "--summary",
                              cls.summary_path, "--report", cls.page_path],
                             capture_output=True, text=True, timeout=60)
        assert run.returncode == 1, run.stderr  # the unreadable line
        with open(cls.summary_path) as summary:
            cls.summary = json.load(summary)
        with open(cls.page_path) as page:
            cls.page = page.read()

        browser, driver, _ = find_browser()
        options = Options()
        options.binary_location = browser
        options.add_argument("--headless=new")
        options.add_argument("--disable-dev-shm-usage")
        options.add_argument("--disable-gpu")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        cls.browser = webdriver.Chrome(service=DriverService(executable_path=driver), options=options)
        cls.browser.get("file://" + cls.page_path)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.folder.cleanup()

    def bars(self, chart):
        from selenium.webdriver.common.by import By
        rows = self.browser.find_elements(By.CSS_SELECTOR, '[data-chart="%s"] [data-row]' % chart)
        return [(row.get_attribute("data-label"), int(row.get_attribute("data-count"))) for row in rows]

    def test_every_chart_draws_the_numbers_of_the_summary(self):
        expected = expected_charts(self.summary)
        for chart, bars in expected.items():
            with self.subTest(chart=chart):
                self.assertEqual(self.bars(chart), bars)
        # The charts are not empty: the examples have HRGs, flags, errors and unbundled HRGs.
        for chart in ("hrgs", "groupingMethodFlags", "errors", "unbundledHrgs"):
            self.assertTrue(self.bars(chart), chart)
        self.assertEqual(len(self.summary["modes"]), 7 + 1)  # every mode, and the unreadable line's

    def test_the_bars_are_drawn_to_scale(self):
        from selenium.webdriver.common.by import By
        rows = self.browser.find_elements(By.CSS_SELECTOR, '[data-chart="hrgs"] [data-row]')
        widths = [row.find_element(By.CSS_SELECTOR, ".summary-bar").size["width"] for row in rows]
        self.assertGreater(widths[0], 0)
        self.assertEqual(widths, sorted(widths, reverse=True))

    def test_the_summary_adds_up(self):
        for part in ("spells", "episodes"):
            counts = self.summary[part]
            self.assertEqual(counts["total"], sum(counts[key] for key, _ in OUTCOMES), part)
        self.assertEqual(self.summary["spells"]["unreadable"], 1)

    def test_the_page_needs_nothing_from_elsewhere(self):
        self.assertIsNone(re.search(r'<(link|img|iframe)\b|\bsrc\s*=|@import|url\(', self.page))
        self.assertIsNone(re.search(r'https?://', self.page))


if __name__ == "__main__":
    _, _, reason = find_browser()
    if reason:
        print("SKIPPED: " + reason)
        sys.exit(SKIPPED)
    if not GROUPER or not os.access(GROUPER, os.X_OK) or not os.path.isdir(EXAMPLES):
        print("usage: summary_report_test.py GROUPER_EXECUTABLE EXAMPLES_FOLDER")
        sys.exit(2)
    result = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
