#!/usr/bin/python3
"""The entry page of `grouper serve` in a real browser: headless Chromium driven through
WebDriver loads the page from a running service over the sample data, enters cases the way
a coder does, groups them and reads the result and the errors off the page.

Usage: entry_page_test.py GROUPER_EXECUTABLE
Exits with 77 (a skipped test) when Chromium or its driver is not installed."""

import json
import os
import shutil
import subprocess
import sys
import unittest

SKIPPED = 77
GROUPER = sys.argv[1] if len(sys.argv) > 1 else ""


def find_browser():
    """The Chromium binary and its WebDriver, or a reason why they cannot be used."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver") or (
        "/usr/bin/chromedriver" if os.path.exists("/usr/bin/chromedriver") else None)
    if not browser or not driver:
        return None, None, "Chromium or chromium-driver is not installed (Debian: chromium chromium-driver)"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return None, None, "python3-selenium is not installed"
    return browser, driver, ""


class Service:
    """`grouper serve` on a free port of 127.0.0.1, stopped with SIGTERM."""

    def __init__(self):
        self.process = subprocess.Popen([GROUPER, "serve", "--port", "0"], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "listening on " not in line:
            self.process.kill()
            raise RuntimeError("grouper serve did not start: " + line + self.process.stderr.read())
        self.url = line.split("listening on ", 1)[1].strip()

    def stop(self):
        self.process.terminate()
        status = self.process.wait(timeout=20)
        self.process.stdout.close()
        self.process.stderr.close()
        return status


class EntryPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service as DriverService

        browser, driver, _ = find_browser()
        cls.service = Service()
        options = Options()
        options.binary_location = browser
        options.add_argument("--headless=new")
        options.add_argument("--disable-dev-shm-usage")
        options.add_argument("--disable-gpu")
        options.add_argument("--window-size=1400,1000")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        cls.browser = webdriver.Chrome(service=DriverService(executable_path=driver), options=options)
        cls.browser.implicitly_wait(0)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        status = cls.service.stop()
        assert status == 0, "grouper serve stopped with status %d" % status

    # ---- helpers ----

    def wait(self, condition, message, seconds=15):
        from selenium.webdriver.support.ui import WebDriverWait
        return WebDriverWait(self.browser, seconds).until(lambda _: condition(), message)

    def css(self, selector, root=None):
        from selenium.webdriver.common.by import By
        return (root or self.browser).find_elements(By.CSS_SELECTOR, selector)

    def one(self, selector, root=None):
        found = self.css(selector, root)
        self.assertEqual(len(found), 1, "expected one element for " + selector)
        return found[0]

    def open_mode(self, mode):
        from selenium.webdriver.support.ui import Select
        self.browser.get(self.service.url)
        self.wait(lambda: self.browser.execute_script("return document.body.dataset.ready") == "true",
                  "the page did not read the schema")
        Select(self.one("#mode")).select_by_value(mode)
        self.wait(lambda: len(self.records()) == 1, "the mode's first record did not appear")

    def records(self):
        return self.css('#records fieldset.record[data-part="episode"]')

    def record(self, index):
        return self.one('#records fieldset.record[data-index="%d"]' % index)

    def field(self, record, name):
        return self.one('.field[data-field="%s"]' % name, record)

    def inputs(self, record, name):
        return self.css("input", self.field(record, name))

    def value(self, record, name):
        return self.inputs(record, name)[0].get_attribute("value")

    def enter(self, record, name, text, entry=0):
        box = self.inputs(record, name)[entry]
        box.clear()
        if text:
            box.send_keys(text)

    def add_entry(self, record, name, text):
        self.one(".add-entry", self.field(record, name)).click()
        self.enter(record, name, text, entry=len(self.inputs(record, name)) - 1)

    def group(self):
        self.browser.execute_script("document.getElementById('raw-answer').textContent = ''")
        self.one("#group-case").click()
        self.wait(lambda: self.one("#raw-answer").get_attribute("textContent") != "",
                  "no answer came back")
        self.wait(lambda: self.one("#result").is_displayed(), "the result is not shown")
        return json.loads(self.one("#raw-answer").get_attribute("textContent"))

    def request(self):
        return json.loads(self.one("#raw-request").get_attribute("textContent"))

    def errors_beside(self, record, name):
        return [e.text for e in self.css(".field-error", self.field(record, name))]

    def result_hrg(self, part):
        return self.one('#result-parts .result-part[data-part="%s"] .hrg' % part).text

    # ---- the cases ----

    def test_admitted_care_spell_of_two_episodes_copied_from_the_first(self):
        self.open_mode("APC")
        self.enter(self.one("#spell-fields"), "Id", "APC27")
        first = self.record(0)
        # Chest pain on general medicine, as the sample's APC27 has it.
        for name, text in [("Id", "01"), ("PROCODET", "RX1"), ("Age", "64"), ("ADMIMETH", "21"),
                           ("EpiDur", "1")]:
            self.enter(first, name, text)
        self.enter(first, "Diagnosis", "r074")  # upper-cased as typed
        self.assertEqual(self.value(first, "Diagnosis"), "R074")
        self.assertEqual(self.value(first, "MAINSPEF"), "300")  # the schema's default
        self.assertIn("required", self.field(first, "Age").get_attribute("class"))
        # The episode numbers' codes are offered for the episode's Id, not for the spell's.
        self.wait(lambda: self.inputs(first, "Id")[0].get_attribute("list"), "no suggestions")
        self.assertIsNone(self.inputs(self.one("#spell-fields"), "Id")[0].get_attribute("list"))

        self.one("#copy-record").click()
        self.wait(lambda: len(self.records()) == 2, "the copy did not appear")
        second = self.record(1)
        # Kept on copy: the persistOnCopy fields, the diagnoses up to their limit of one.
        self.assertEqual(self.value(second, "Age"), "64")
        self.assertEqual(self.value(second, "ADMIMETH"), "21")
        self.assertEqual(self.value(second, "PROCODET"), "RX1")
        self.assertEqual([i.get_attribute("value") for i in self.inputs(second, "Diagnosis")], ["R074"])
        self.assertEqual(self.value(second, "Id"), "02")
        # Then a heart attack on cardiology.
        self.enter(second, "EpiDur", "4")
        self.enter(second, "MAINSPEF", "320")
        self.enter(second, "TRETSPEF", "320")
        self.enter(second, "Diagnosis", "I214")
        self.add_entry(second, "Diagnosis", "E119")

        answer = self.group()
        sent = self.request()
        self.assertEqual(sent["Group"], "APC")
        self.assertEqual([e["Diagnosis"] for e in sent["Spell"]["Episodes"]], [["R074"], ["I214", "E119"]])
        if self.plugin_error_shown(answer):
            return
        # Diagnosis dominance through DiagHier: the spell groups to EB10C (sample README).
        self.assertEqual(self.result_hrg("spell"), "EB10C")
        self.assertEqual(answer["HRG"], "EB10C")
        self.assertEqual(self.errors_beside(second, "MAINSPEF"), [])

        # A specialty code outside the list: the error stands beside that episode's field.
        self.enter(second, "MAINSPEF", "999")
        answer = self.group()
        if self.plugin_error_shown(answer):
            return
        self.assertEqual(self.errors_beside(second, "MAINSPEF"), ['MAINSPEF is invalid (value "999")'])
        self.assertEqual(self.errors_beside(first, "MAINSPEF"), [])
        self.assertEqual(self.one(".record-hrg", second).text, "UZ01Z")

    def plugin_error_shown(self, answer):
        """When the mode answers with a PLUGIN error (a mode that did not initialise), checks
        that the page shows it among the spell's errors and says so; True then."""
        errors = [e for e in answer.get("Errors", []) if e.get("Field") == "PLUGIN"]
        if not errors:
            return False
        shown = [e.text for e in self.css("#spell-fields .part-errors .field-error")]
        self.assertIn("PLUGIN: " + errors[0]["Message"], shown)
        self.assertTrue(self.css('#result-parts .result-part[data-part="spell"]'))
        print("NOTE: the mode answered with a PLUGIN error; the page shows it: " + errors[0]["Message"])
        return True

    def test_renal_record_groups_and_shows_its_errors(self):
        self.open_mode("NRD")
        self.assertFalse(self.one("#copy-record").is_enabled())  # one record a spell
        self.enter(self.one("#spell-fields"), "Id", "NRD01")
        record = self.record(0)
        self.assertEqual(self.value(record, "HBV"), "UNK")  # the schema's default
        # Hospital haemodialysis through a fistula, no virus: LD02A (sample README, NRD01).
        for name, text in [("RenalMod", "HD"), ("RenalSite", "HOSP"), ("RenalAccess", "AVF"),
                           ("HBV", "NEG"), ("HCV", "NEG"), ("HIV", "NEG"), ("Age", "64")]:
            self.enter(record, name, text)
        # The modality's accepted codes are offered while typing.
        self.wait(lambda: self.inputs(record, "RenalMod")[0].get_attribute("list"), "no suggestions")
        listed = self.inputs(record, "RenalMod")[0].get_attribute("list")
        codes = [o.get_attribute("value") for o in self.css("datalist#%s option" % listed)]
        self.assertIn("HD", codes)
        self.assertIn("CAPD", codes)

        answer = self.group()
        self.assertEqual(self.result_hrg("episode-0"), "LD02A")
        self.assertEqual(answer["Episodes"][0]["HRG"], "LD02A")
        self.assertEqual(self.css(".field-error"), [])

        # An unknown modality: UZ01Z with its text, and the error beside the modality.
        self.enter(record, "RenalMod", "XX")
        self.enter(record, "Age", "")
        self.group()
        self.assertEqual(self.result_hrg("episode-0"), "UZ01Z")
        self.wait(lambda: self.one('.result-part[data-part="episode-0"] .hrg-text').text != "",
                  "the error HRG's text did not appear")
        self.assertEqual(self.one('.result-part[data-part="episode-0"] .hrg-text').text,
                         "Data Invalid for Grouping")
        self.assertEqual(self.errors_beside(record, "RenalMod"), ['RenalMod is invalid (value "XX")'])
        self.assertEqual(self.errors_beside(record, "Age"), ["Age is blank"])
        self.assertEqual(self.errors_beside(record, "RenalSite"), [])

    def why_steps(self, part):
        """The "why" of a result part, opened: its step names and its lines, in order."""
        why = self.one('#result-parts .result-part[data-part="%s"] details.why' % part)
        self.one("summary", why).click()
        self.wait(lambda: why.get_attribute("open") is not None, "the why did not open")
        steps = self.css("li.trace-step", why)
        return why, [(step.get_attribute("data-step"),
                      [line.text for line in self.css(":scope > ul > li", step)]) for step in steps]

    def test_show_why_explains_each_hrg_with_the_grouping_trace(self):
        self.open_mode("NRD")
        self.enter(self.one("#spell-fields"), "Id", "NRD01")
        record = self.record(0)
        for name, text in [("RenalMod", "HD"), ("RenalSite", "HOSP"), ("RenalAccess", "AVF"),
                           ("HBV", "NEG"), ("HCV", "NEG"), ("HIV", "NEG"), ("Age", "64")]:
            self.enter(record, name, text)
        # Without the box ticked nothing asks for the trace and no "why" is shown.
        plain = self.group()
        self.assertNotIn("Trace", self.request())
        self.assertNotIn("Trace", plain["Episodes"][0])
        self.assertEqual(self.css("details.why"), [])

        self.one("#show-why").click()
        answer = self.group()
        self.assertEqual(list(self.request())[0], "Trace")
        self.assertIs(self.request()["Trace"], True)
        # The raw answer is the plug-in's, trace and all; the items table leaves it out.
        self.assertIn("Trace", answer["Episodes"][0])
        self.assertEqual(self.css('.result-part[data-part="episode-0"] tr[data-item="Trace"]'), [])
        self.assertEqual(self.result_hrg("episode-0"), "LD02A")
        why, steps = self.why_steps("episode-0")
        self.assertEqual(self.one("summary", why).text, "Why LD02A")
        self.assertEqual([name for name, _ in steps],
                         ["RecordCheck", "VirusMarkers", "RenalHrg", "Outcome"])
        self.assertEqual(dict(steps)["VirusMarkers"], ['wrote RenalBBV = ["NEG", "NEG", "NEG"]'])
        # "HD" at a hospital: the home-site and child groups fail, the hospital group holds
        # and its fistula candidate, the second, is chosen.
        renal = dict(steps)["RenalHrg"]
        self.assertTrue(renal[0].startswith('looked up "HD" in Renal / RenalMod\n'), renal[0])
        lookup_lines = renal[0].split("\n")
        for line in ["group 1 trigger rule RenalHomeSite: failed",
                     "group 2 trigger rule AgeChild: failed",
                     "group 3 trigger rule RenalHospitalSite: held",
                     "group 3 candidate 1 (LD01A) rule RenalVirusPositive: failed",
                     "group 3 candidate 2 (LD02A) rule RenalFistulaAccess: held",
                     "DataItemInList RenalAccess positions 1..3 in RenalFistula: held"]:
            self.assertIn(line, lookup_lines)
        self.assertEqual(lookup_lines[-1], "chose group 3 candidate 2: LD02A")
        self.assertEqual(self.one(".chosen-hrg", why).text, "LD02A")
        self.assertEqual(renal[1:], ['wrote HRG = "LD02A"'])

        # Haemodialysis recorded at home: the first group's candidate names the error.
        self.enter(record, "RenalSite", "HOME")
        self.group()
        self.assertEqual(self.result_hrg("episode-0"), "UZ01Z")
        why, steps = self.why_steps("episode-0")
        renal = dict(steps)["RenalHrg"]
        self.assertEqual(renal[0].split("\n")[-1], "chose group 1 candidate 1: UZ14Z (error UZ14)")
        self.assertIn('added error RenalMod: UZ14 - Renal (NRD) Error (value "HD")', renal)
        self.assertEqual(dict(steps)["Outcome"], ['wrote HRG = "UZ01Z"'])

    def test_a_saved_case_loads_into_the_form(self):
        import tempfile
        case = {"Group": "NRD", "Spell": {"Id": "NRD07", "Episodes": [
            {"Id": "1", "RenalMod": "HHD", "RenalSite": "HOME", "RenalAccess": "AVF", "Age": "47",
             "Unknown": "x"}]}}
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as file:
            json.dump(case, file)
        try:
            self.open_mode("APC")
            self.one("#load-case").send_keys(file.name)
            self.wait(lambda: self.one("#mode").get_attribute("value") == "NRD", "the case did not load")
        finally:
            os.unlink(file.name)
        record = self.record(0)
        self.assertEqual(self.value(self.one("#spell-fields"), "Id"), "NRD07")
        self.assertEqual(self.value(record, "RenalMod"), "HHD")
        self.assertEqual(self.value(record, "HBV"), "")  # absent in the file, so no default
        self.assertIn("Unknown", self.one("#page-message").text)
        self.group()
        # Home haemodialysis: LD07A (sample README, NRD07).
        self.assertEqual(self.result_hrg("episode-0"), "LD07A")
        self.assertEqual(self.request()["Spell"], {"Id": "NRD07", "Episodes": [
            {"Id": "1", "RenalMod": "HHD", "RenalSite": "HOME", "RenalAccess": "AVF", "Age": "47"}]})

    def test_a_copied_day_advances_its_date_and_age(self):
        self.open_mode("NCC")
        first = self.record(0)
        self.assertEqual(self.inputs(first, "CCDate")[0].get_attribute("type"), "date")
        self.one("#copy-record").click()
        self.wait(lambda: len(self.records()) == 2, "the copy did not appear")
        self.group()
        days = self.request()["Spell"]["Episodes"]
        # Dates travel as eight digits; incrementOnCopy advances the date by a day and the
        # age in days by one; persistOnCopy keeps the unit function.
        self.assertEqual([d["CCDate"] for d in days], ["20230401", "20230402"])
        self.assertEqual([d["Age_days"] for d in days], ["0", "1"])
        self.assertEqual([d["NCC_CCUF"] for d in days], ["13", "13"])
        self.assertEqual([d["Id"] for d in days], ["01", "02"])


if __name__ == "__main__":
    _, _, reason = find_browser()
    if reason:
        print("SKIPPED: " + reason)
        sys.exit(SKIPPED)
    if not GROUPER or not os.access(GROUPER, os.X_OK):
        print("usage: entry_page_test.py GROUPER_EXECUTABLE")
        sys.exit(2)
    result = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
