#!/usr/bin/python3
"""The report page of `grouper compare` in a real browser: headless Chromium, driven through
WebDriver, opens the page written for the sample data against a copy with three rows changed,
and every number it shows must equal the migration matrix written beside it. The page must
also be self-contained: nothing in it is fetched from elsewhere.

Usage: compare_report_test.py GROUPER_EXECUTABLE GROUPER_DATA_EXECUTABLE SOURCE_DIR
Exits with 77 (a skipped test) when Chromium or its driver is not installed."""

import csv
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SKIPPED = 77
GROUPER, DATA_TOOL, SOURCE = (sys.argv[1:4] + ["", "", ""])[:3]
SAMPLE = os.path.join(os.path.dirname(GROUPER), "data", "sample")

# A trigger row's HRG renamed, an age moved between lists, a validation value removed.
CHANGED_ROWS = {
    "TriggerAndRulesToHrg.csv": ("Renal,RenalMod,HD,RenalFistulaAccess,LD02A,",
                                 "Renal,RenalMod,HD,RenalFistulaAccess,LD02B,"),
    "Lists.csv": ("AgeChild,12,1\n", "AgeInfant,12,1\n"),
    "ValidationLists.csv": ("RenalMod,CAPD\n", ""),
}


def find_browser():
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver") or (
        "/usr/bin/chromedriver" if os.path.exists("/usr/bin/chromedriver") else None)
    if not browser or not driver:
        return None, None
    try:
        import selenium  # noqa: F401
    except ImportError:
        return None, None
    return browser, driver


class CompareReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service as DriverService

        cls.folder = tempfile.mkdtemp(prefix="compare-report-")
        plain = os.path.join(cls.folder, "plain")
        shutil.copytree(os.path.join(SOURCE, "data", "sample"), plain)
        for name, (before, after) in CHANGED_ROWS.items():
            path = os.path.join(plain, name)
            with open(path) as file:
                text = file.read()
            with open(path, "w") as file:
                file.write(text.replace(before, after))
        enciphered = os.path.join(cls.folder, "enc")
        subprocess.run([DATA_TOOL, "encipher", plain, enciphered], check=True,
                       capture_output=True)
        cls.page = os.path.join(cls.folder, "report.html")
        cls.matrix = os.path.join(cls.folder, "matrix.csv")
        inputs = os.path.join(cls.folder, "both.jsonl")
        with open(inputs, "w") as out:
            for mode in ("nrd", "nac"):
                with open(os.path.join(SOURCE, "examples", mode + ".jsonl")) as file:
                    out.write(file.read())
        subprocess.run([GROUPER, "compare", "--data", SAMPLE, "--data", enciphered, inputs,
                        "-q", "-o", os.path.join(cls.folder, "changes.csv"),
                        "--matrix", cls.matrix, "--report", cls.page], check=True)

        browser, driver = find_browser()
        options = Options()
        options.binary_location = browser
        options.add_argument("--headless=new")
        options.add_argument("--disable-gpu")
        options.add_argument("--disable-dev-shm-usage")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        cls.browser = webdriver.Chrome(service=DriverService(executable_path=driver),
                                       options=options)
        cls.browser.get("file://" + cls.page)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def table(self, table_id):
        from selenium.webdriver.common.by import By
        rows = self.browser.find_elements(By.CSS_SELECTOR, f"#{table_id} tbody tr")
        return [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")] for row in rows]

    def matrix_rows(self):
        with open(self.matrix, newline="") as file:
            return list(csv.DictReader(file))

    def test_the_matrix_shown_is_the_matrix_written(self):
        shown = self.table("matrix")
        written = self.matrix_rows()
        self.assertEqual(len(shown), len(written))
        for row, cell in zip(shown, written):
            hrg = lambda text: text or "(none)"
            self.assertEqual(row[:4], [cell["Mode"], hrg(cell["OldHRG"]), hrg(cell["NewHRG"]),
                                       cell["Count"]])
            self.assertAlmostEqual(float(row[4].rstrip("%")), 100 * float(cell["Share"]),
                                   delta=0.006)

    def test_the_totals_add_up_to_the_matrix(self):
        totals = {row[0]: row for row in self.table("totals")}
        parts = {}
        for cell in self.matrix_rows():
            parts[cell["Mode"]] = parts.get(cell["Mode"], 0) + int(cell["Count"])
        # Every mode of these examples has one episode per record.
        for mode, count in parts.items():
            self.assertEqual(int(totals[mode][1]), count, mode)
        self.assertEqual(int(totals["All"][1]), sum(parts.values()))
        self.assertEqual(totals["NRD"][2], "3")
        self.assertEqual(totals["NRD"][3], "21.4%")

    def test_the_chart_shows_the_moves_of_the_matrix(self):
        from selenium.webdriver.common.by import By
        bars = self.browser.find_elements(By.CSS_SELECTOR, "#moves .bar")
        shown = sorted((bar.find_element(By.CLASS_NAME, "label").text,
                        bar.find_element(By.CLASS_NAME, "count").text) for bar in bars)
        moved = sorted((f"{c['Mode']} {c['OldHRG']} \u2192 {c['NewHRG']}", c["Count"])
                       for c in self.matrix_rows() if c["OldHRG"] != c["NewHRG"])
        self.assertEqual(shown, moved)
        for bar in bars:
            self.assertGreater(bar.find_element(By.CLASS_NAME, "fill").size["width"], 0)

    def test_hrgs_that_appear_and_disappear(self):
        self.assertEqual(self.table("appearing"), [["NRD", "LD02B", "1"]])
        self.assertEqual(sorted(self.table("disappearing")),
                         [["NRD", "LD02A", "1"], ["NRD", "LD08A", "1"], ["NRD", "LD11A", "1"]])

    def test_the_errors_that_grew(self):
        self.assertIn(["RenalMod is invalid", "1", "2", "+1"], self.table("errors"))

    def test_nothing_is_fetched_from_elsewhere(self):
        from selenium.webdriver.common.by import By
        for tag, attribute in (("script", "src"), ("link", "href"), ("img", "src")):
            self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, f"{tag}[{attribute}]"), [])
        with open(self.page) as file:
            text = file.read()
        self.assertNotIn("http://", text)
        self.assertNotIn("https://", text)
        self.assertNotIn("@import", text)
        self.assertNotIn("url(", text)


if __name__ == "__main__":
    if not all(find_browser()):
        print("skipped: Chromium, chromium-driver or python3-selenium is not installed")
        sys.exit(SKIPPED)
    sys.argv[1:] = []
    unittest.main()
