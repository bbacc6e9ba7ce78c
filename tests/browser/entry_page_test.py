#!/usr/bin/python3
"""The entry page of `grouper serve` in a real browser: headless Chromium driven through
WebDriver loads the page from a running service over the sample data, enters cases the way
a coder does (with the mouse and with the keyboard alone), groups them and reads the result
and the errors off the page; groups whole files and compares the download with what
`grouper group` writes, and the file's report with what its --summary writes; and checks
the page's layout at a desktop and a phone size.

Usage: entry_page_test.py GROUPER_EXECUTABLE [-k PATTERN]
Exits with 77 (a skipped test) when Chromium or its driver is not installed."""

import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SKIPPED = 77
GROUPER = sys.argv[1] if len(sys.argv) > 1 else ""
EXAMPLES = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples"))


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

    def __init__(self, *options):
        self.process = subprocess.Popen([GROUPER, "serve", "--port", "0", *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "listening on " not in line:
            self.process.kill()
            raise RuntimeError("grouper serve did not start: " + line + self.process.stderr.read())
        self.url = line.split("listening on ", 1)[1].strip()

    def kill(self):
        self.process.kill()
        self.process.wait(timeout=20)
        self.process.stdout.close()
        self.process.stderr.close()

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
        cls.downloads = tempfile.mkdtemp(prefix="entry-page-downloads-")
        options.add_experimental_option("prefs", {"download.default_directory": cls.downloads,
                                                  "download.prompt_for_download": False})
        cls.browser = webdriver.Chrome(service=DriverService(executable_path=driver), options=options)
        cls.browser.implicitly_wait(0)
        cls.browser.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": cls.downloads})

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.downloads, ignore_errors=True)
        status = cls.service.stop()
        assert status == 0, "grouper serve stopped with status %d" % status

    # ---- helpers ----

    def wait(self, condition, message, seconds=15):
        from selenium.webdriver.support.ui import WebDriverWait
        return WebDriverWait(self.browser, seconds, poll_frequency=0.05).until(lambda _: condition(), message)

    def css(self, selector, root=None):
        from selenium.webdriver.common.by import By
        return (root or self.browser).find_elements(By.CSS_SELECTOR, selector)

    def one(self, selector, root=None):
        found = self.css(selector, root)
        self.assertEqual(len(found), 1, "expected one element for " + selector)
        return found[0]

    def open_page(self, service=None):
        self.browser.get((service or self.service).url)
        self.wait(lambda: self.browser.execute_script("return document.body.dataset.ready") == "true",
                  "the page did not read the schema")

    def open_mode(self, mode, service=None):
        self.open_page(service)
        self.switch_mode(mode)

    def switch_mode(self, mode):
        from selenium.webdriver.support.ui import Select
        Select(self.one("#mode")).select_by_value(mode)
        self.wait(lambda: len(self.records()) >= 1 and self.records()[0].get_attribute("data-mode") == mode,
                  "the mode's first record did not appear")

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

    # ---- one case, as a new user meets it ----

    def test_what_was_typed_is_kept_while_switching_modes_and_back(self):
        self.open_mode("APC")
        first = self.record(0)
        self.enter(first, "PROCODET", "RX9")
        self.enter(first, "Age", "70")
        self.enter(first, "Diagnosis", "I214")
        self.add_entry(first, "Diagnosis", "E119")
        self.one("#copy-record").click()
        self.wait(lambda: len(self.records()) == 2, "the copy did not appear")
        self.switch_mode("NRD")
        self.assertEqual(self.value(self.record(0), "RenalMod"), "")
        self.enter(self.record(0), "RenalMod", "HD")
        self.switch_mode("APC")
        self.assertEqual(len(self.records()), 2)
        first = self.record(0)
        self.assertEqual(self.value(first, "PROCODET"), "RX9")
        self.assertEqual(self.value(first, "Age"), "70")
        self.assertEqual([i.get_attribute("value") for i in self.inputs(first, "Diagnosis")], ["I214", "E119"])
        self.assertEqual(self.value(self.record(1), "PROCODET"), "RX9")
        self.switch_mode("NRD")
        self.assertEqual(self.value(self.record(0), "RenalMod"), "HD")
        # A new case starts the chosen mode afresh and leaves the other's draft alone.
        self.one("#new-case").click()
        self.assertEqual(self.value(self.record(0), "RenalMod"), "")
        self.switch_mode("APC")
        self.assertEqual(self.value(self.record(0), "PROCODET"), "RX9")

    def test_fields_are_labelled_in_words_with_short_lists_shown(self):
        self.open_mode("APC")
        first = self.record(0)
        for name, words in [("ADMISORC", "Admission source"), ("NEOCARE", "Neonatal level of care"),
                            ("Id", "Episode identifier")]:
            label = self.one("label", self.field(first, name))
            self.assertEqual(label.text, "%s %s" % (words, name))
        self.assertEqual(self.one("label", self.field(self.one("#spell-fields"), "Id")).text, "Spell identifier Id")
        self.switch_mode("NRD")
        record = self.record(0)
        self.wait(lambda: self.css(".allowed", self.field(record, "RenalSite")), "no short list shown")
        allowed = self.one(".allowed", self.field(record, "RenalSite"))
        self.assertTrue(allowed.text.startswith("One of: "), allowed.text)
        self.assertIn("HOSP", allowed.text.split(": ", 1)[1].split(", "))
        described = self.inputs(record, "RenalSite")[0].get_attribute("aria-describedby").split()
        self.assertIn(allowed.get_attribute("id"), described)

    def test_a_one_episode_spell_says_it_takes_its_episodes_hrg(self):
        self.open_mode("APC")
        self.enter(self.one("#spell-fields"), "Id", "WEB1")
        first = self.record(0)
        for name, text in [("PROCODET", "RX1"), ("Age", "58"), ("ADMIMETH", "21"), ("EpiDur", "3"),
                           ("MAINSPEF", "320"), ("TRETSPEF", "320"), ("Diagnosis", "I214")]:
            self.enter(first, name, text)
        answer = self.group()
        if self.plugin_error_shown(answer):
            return
        self.assertEqual(answer["Episodes"][0]["Success"], True)
        self.assertEqual(answer.get("Errors", []), [])
        outcome = self.one('.result-part[data-part="spell"] .outcome')
        self.assertEqual(outcome.text, "one episode: the spell takes its episode's HRG")
        self.assertNotIn("failure", outcome.get_attribute("class"))
        self.assertEqual(self.result_hrg("spell"), answer["Episodes"][0]["HRG"])
        self.assertEqual(self.css("#error-summary:not([hidden])"), [])

    def active(self):
        return self.browser.switch_to.active_element

    def tab_to(self, element_id, limit=60):
        """Presses Tab until the element with the id has the focus."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        for _ in range(limit):
            if self.active().get_attribute("id") == element_id:
                return
            ActionChains(self.browser).send_keys(Keys.TAB).perform()
        self.fail("Tab never reached #" + element_id)

    def type_keys(self, *keys):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.browser).send_keys(*keys).perform()

    def retype(self, text, *then):
        """Selects what the focused field holds (Control+A) and types `text` over it."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
            .send_keys(text, *then).perform()

    def test_keyboard_alone_chooses_a_mode_groups_with_enter_and_reaches_the_errors(self):
        from selenium.webdriver.common.keys import Keys
        self.open_page()
        self.browser.execute_script("document.activeElement.blur()")
        self.tab_to("mode")
        # Down from APC, the first mode, until the renal mode is chosen.
        for _ in range(len(self.css("#mode option"))):
            if self.one("#mode").get_attribute("value") == "NRD":
                break
            self.type_keys(Keys.ARROW_DOWN)
        self.wait(lambda: self.records() and self.records()[0].get_attribute("data-mode") == "NRD",
                  "the keyboard did not choose the renal mode")
        self.tab_to("f-spell-Id")
        self.type_keys("NRD01")
        for name, text in [("RenalMod", "HD"), ("RenalSite", "HOSP"), ("RenalAccess", "AVF"),
                           ("HBV", "NEG"), ("HCV", "NEG"), ("HIV", "NEG"), ("Age", "64")]:
            self.tab_to("f-0-" + name)
            self.retype(text)
        self.type_keys(Keys.ENTER)
        self.wait(lambda: self.css('.result-part[data-part="episode-0"] .hrg'), "Enter did not group")
        self.assertEqual(self.result_hrg("episode-0"), "LD02A", self.one("#raw-request").get_attribute("textContent"))

        # A bad value: the error is announced, tied to its field, and the focus goes there.
        self.tab_to("f-0-RenalMod", limit=80)
        self.retype("XX", Keys.ENTER)
        self.wait(lambda: self.active().get_attribute("id") == "f-0-RenalMod" and
                  self.active().get_attribute("aria-invalid") == "true", "the focus did not move to the error")
        field = self.active()
        error = self.one(".field-error", self.field(self.record(0), "RenalMod"))
        self.assertEqual(error.text, 'RenalMod is invalid (value "XX")')
        self.assertIn(error.get_attribute("id"), field.get_attribute("aria-describedby").split())
        summary = self.one("#error-summary")
        self.assertEqual(summary.get_attribute("role"), "alert")
        self.assertIn("The case has 1 error", summary.text)
        self.assertIn('Episode 1: RenalMod is invalid (value "XX")', summary.text)
        # Mended, the error and its marks go.
        self.retype("HD", Keys.ENTER)
        self.wait(lambda: self.css(".field-error") == [], "the error stayed")
        self.assertIsNone(self.inputs(self.record(0), "RenalMod")[0].get_attribute("aria-invalid"))
        self.assertFalse(self.one("#error-summary").is_displayed())
        # The file section is reached by Tab too: its mode, then its file chooser.
        self.tab_to("file-mode")
        self.tab_to("group-file", limit=3)

    # ---- a service that refuses or is gone ----

    def test_a_small_limit_and_a_stopped_service_are_said_with_what_to_do(self):
        service = Service("--max-body", "1024")
        try:
            self.open_mode("NRD", service)
            path = os.path.join(self.downloads, "too-large.jsonl")
            with open(os.path.join(EXAMPLES, "nrd.jsonl")) as example, open(path, "w") as file:
                file.write(example.read() * 2)
            self.one("#group-file").send_keys(path)
            self.wait(lambda: self.one("#file-message").text, "no message for a file over the limit")
            message = self.one("#file-message").text
            self.assertIn("too-large.jsonl", message)
            self.assertIn("--max-body", message)
            self.assertIn("larger than the limit of 1024 bytes", message)
            self.assertFalse(self.one("#file-done").is_displayed())
            # A refusal: a CSV whose header names no field of the mode chosen for it.
            path = os.path.join(self.downloads, "no-header.csv")
            with open(path, "w") as file:
                file.write("1,HD,HOSP\n")
            from selenium.webdriver.support.ui import Select
            Select(self.one("#file-mode")).select_by_value("NRD")
            self.one("#group-file").send_keys(path)
            self.wait(lambda: "no-header.csv" in self.one("#file-message").text, "no message for a refused file")
            message = self.one("#file-message").text
            self.assertTrue(message.startswith("The service refused no-header.csv ("), message)
            self.assertTrue(message.endswith("): correct it and group again."), message)
            # Read from the file, the mode of a CSV file comes from its header: none here.
            Select(self.one("#file-mode")).select_by_value("")
            self.one("#group-file").send_keys(path)
            self.wait(lambda: "names no field of any mode" in self.one("#file-message").text,
                      "no message for a header that names no mode's field")
        finally:
            # Gone at once, as a crashed or killed service is (a stop would wait for the
            # browser's idle connection to time out).
            service.kill()
        self.enter(self.record(0), "RenalMod", "HD")
        self.one("#group-case").click()
        self.wait(lambda: self.one("#page-message").is_displayed(), "no message for a stopped service")
        message = self.one("#page-message").text
        self.assertTrue(message.startswith("The grouping service at 127.0.0.1:"), message)
        self.assertIn("is not answering, so the case was not grouped", message)
        self.assertIn("grouper serve", message)
        self.assertNotIn("Failed to fetch", message)

    # ---- whole files ----

    def group_file(self, path, mode=""):
        """Groups the file through the page; the bytes of the download."""
        from selenium.webdriver.support.ui import Select
        Select(self.one("#file-mode")).select_by_value(mode)
        self.clear_downloads()
        self.one("#group-file").send_keys(path)
        return self.downloaded()

    def clear_downloads(self):
        for name in os.listdir(self.downloads):
            os.unlink(os.path.join(self.downloads, name))

    def downloaded(self):
        """Waits for the file being grouped, downloads it; its name and bytes."""
        self.wait(lambda: self.one("#file-done").is_displayed() or self.one("#file-message").is_displayed(),
                  "the file was not grouped", seconds=50)
        self.assertFalse(self.one("#file-message").is_displayed(), self.one("#file-message").text)
        return self.download(self.one("#file-download"))

    def download(self, link):
        """Clicks the download link; the name and bytes of what it downloads."""
        expected = link.get_attribute("download")
        link.click()
        target = os.path.join(self.downloads, expected)
        self.wait(lambda: os.path.exists(target) and not any(n.endswith(".crdownload") for n in os.listdir(self.downloads)),
                  "the download did not arrive", seconds=30)
        with open(target, "rb") as file:
            return expected, file.read()

    def wait_for_report(self):
        """Waits for the grouped file's report to be drawn, or to say why it was not."""
        self.wait(lambda: self.browser.execute_script(
            "return document.getElementById('file-report').dataset.ready === 'true' || "
            "!!document.getElementById('file-report-message')"), "the file's report was not drawn", seconds=50)
        self.assertFalse(self.css("#file-report-message"),
                         self.css("#file-report-message") and self.css("#file-report-message")[0].text)

    def report_bars(self):
        """Each chart of the file's report: its bars as [label, count], read in one go."""
        return self.browser.execute_script("""
            const charts = {};
            for (const chart of document.querySelectorAll("#file-report [data-chart]")) {
              charts[chart.dataset.chart] = [...chart.querySelectorAll("[data-row]")].map(
                  (row) => [row.dataset.label, Number(row.dataset.count)]);
            }
            return charts;""")

    def expect_the_report_of_the_command(self, path, *options):
        """The file's report draws the numbers of the summary `grouper group --summary` writes
        of the same file, and offers that document for download byte for byte."""
        from summary_report_test import expected_charts  # imported here: it imports this file
        self.wait_for_report()
        summary_path = os.path.join(tempfile.gettempdir(), "entry-page-%d-summary.json" % os.getpid())
        try:
            subprocess.run([GROUPER, "group", "-q", *options, path, "-o", os.devnull, "--summary", summary_path],
                           check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            with open(summary_path, "rb") as file:
                expected = file.read()
        finally:
            if os.path.exists(summary_path):
                os.unlink(summary_path)
        summary = json.loads(expected)
        drawn = self.report_bars()
        for chart, bars in expected_charts(summary).items():
            with self.subTest(chart=chart):
                self.assertEqual([tuple(bar) for bar in drawn[chart]], bars)
        self.assertTrue(drawn["hrgs"], "no HRG was drawn")
        name, document = self.download(self.one("#file-summary-download"))
        self.assertTrue(name.endswith("-summary.json"), name)
        self.assertTrue(document == expected, "the summary download differs from grouper group --summary")
        return summary

    def grouped_by_the_command(self, path, *options):
        return subprocess.run([GROUPER, "group", "-q", *options, path], check=False,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout

    def test_a_json_lines_file_in_its_own_modes_downloads_as_the_command_writes_it(self):
        self.open_page()
        path = os.path.join(tempfile.gettempdir(), "entry-page-%d.jsonl" % os.getpid())
        with open(os.path.join(EXAMPLES, "nrd.jsonl")) as nrd, open(os.path.join(EXAMPLES, "em.jsonl")) as em, \
                open(path, "w") as file:
            # Two modes in one file, a blank line and a line that is no request.
            file.write(nrd.read() + "\n" + em.read() + "{not json\n")
        try:
            name, grouped = self.group_file(path)
            self.assertEqual(grouped, self.grouped_by_the_command(path))
            # The report counts both modes and the line that is no request.
            summary = self.expect_the_report_of_the_command(path)
        finally:
            os.unlink(path)
        self.assertEqual([mode["mode"] for mode in summary["modes"]], ["", "EM", "NRD"])  # "": unread
        self.assertEqual(summary["spells"]["unreadable"], 1)
        self.assertEqual(name, "entry-page-%d-grouped.jsonl" % os.getpid())
        self.assertIn("each request's own mode", self.one("#file-done-text").text)
        self.assertIn(b'"Field":"INPUT"', grouped.splitlines()[-1])

    def test_a_dropped_csv_file_counts_rows_whose_cells_hold_line_breaks(self):
        self.open_page()
        # An identifier with a line break in quotes: still one row, in and out.
        rows = 'SpellId,Id,RenalMod,RenalSite,Age\nS1,"1\n2",HD,HOSP,64\nS2,1,XX,HOSP,\nS3,1,CAPD,HOME,50\n'
        self.clear_downloads()
        self.browser.execute_script("""
            const transfer = new DataTransfer();
            transfer.items.add(new File([arguments[0]], "dropped.csv", { type: "text/csv" }));
            const zone = document.getElementById("drop-zone");
            for (const type of ["dragenter", "dragover", "drop"]) {
              zone.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
            }""", rows)
        name, grouped = self.downloaded()
        self.assertEqual(name, "dropped-grouped.csv")
        self.assertEqual(self.one("#file-done-text").text.split(" (")[0], "3 records grouped")
        self.assertIn("mode NRD, read from the header", self.one("#file-done-text").text)
        path = os.path.join(tempfile.gettempdir(), "entry-page-%d-dropped.csv" % os.getpid())
        with open(path, "w", newline="") as file:
            file.write(rows)
        try:
            expected = self.grouped_by_the_command(path, "--mode", "NRD")
        finally:
            os.unlink(path)
        self.assertEqual(grouped, expected)

    def test_a_summary_that_cannot_be_counted_is_said_and_the_download_stays(self):
        self.open_page()
        # The service stops answering between the grouped file and its summary.
        self.browser.execute_script("""
            const fetched = window.fetch;
            window.fetch = (url, options) => String(url).includes("summary=json")
                ? Promise.reject(new TypeError("Failed to fetch")) : fetched(url, options);""")
        path = os.path.join(EXAMPLES, "nrd.csv")
        _, grouped = self.group_file(path, "NRD")
        self.wait(lambda: self.css("#file-report-message"), "no message for a summary not counted")
        message = self.one("#file-report-message").text
        self.assertTrue(message.startswith("The summary of nrd.csv could not be counted (the grouping service "
                                           "is not answering); the grouped file is whole."), message)
        self.assertNotIn("Failed to fetch", message)
        self.assertFalse(self.css("#file-report [data-chart]"))
        self.assertEqual(grouped, self.grouped_by_the_command(path, "--mode", "NRD"))

    def test_a_file_of_100000_rows_is_grouped_and_downloads_as_the_command_writes_it(self):
        path = os.path.join(tempfile.gettempdir(), "entry-page-%d.csv" % os.getpid())
        rows = apc_rows(100000)
        with open(path, "w", newline="") as file:
            file.write(rows)
        try:
            self.open_page()
            # Every text the progress line shows, as it shows it.
            self.browser.execute_script("""
                window.progressTexts = [];
                new MutationObserver(() => window.progressTexts.push(
                    document.getElementById("file-progress-text").textContent)).observe(
                    document.getElementById("file-progress-text"), { childList: true, characterData: true, subtree: true });""")
            started = time.monotonic()
            # The mode is read from the header: the admitted care fields.
            name, grouped = self.group_file(path)
            seconds = time.monotonic() - started
            expected = self.grouped_by_the_command(path, "--mode", "APC")
            # The report of the whole file: HRG frequencies, method flags and error reasons.
            summary = self.expect_the_report_of_the_command(path, "--mode", "APC")
            report_seconds = time.monotonic() - started - seconds
        finally:
            os.unlink(path)
        self.assertEqual(summary["episodes"]["total"], 100000)
        for chart in ("groupingMethodFlags", "errors"):
            self.assertTrue(summary[chart], chart)
        self.assertEqual(len(grouped), len(expected))
        self.assertTrue(grouped == expected, "the download differs from grouper group's output")
        self.assertEqual(len(grouped.decode().splitlines()), 100001)
        self.assertIn("100,000 records grouped (mode APC, read from the header)", self.one("#file-done-text").text)
        self.assertTrue(name.endswith("-grouped.csv"), name)
        shown = self.browser.execute_script("return window.progressTexts")
        self.assertTrue(shown[0].startswith("Sending entry-page-"), shown)
        self.assertIn("100,000 records, mode APC, read from the header)", shown[0])
        self.assertTrue(any(text.startswith("Grouping entry-page-") and text.endswith(" of 100,000 records")
                            for text in shown[1:]), shown)
        print("NOTE: 100,000 rows grouped and downloaded through the page in %.1f s; its report checked "
              "and its summary downloaded in %.1f s more" % (seconds, report_seconds))

    # ---- layout ----

    LAYOUT_CHECK = """
        const shown = (el) => {
          const r = el.getBoundingClientRect();
          const style = getComputedStyle(el);
          return r.width > 0 && r.height > 0 && style.visibility !== "hidden" && style.opacity !== "0";
        };
        const boxes = [...document.querySelectorAll(
            "header h1, #service-status, main input, main select, main button, main label, main legend, " +
            "main h2, main h3, main .hint, main .field-error, main .hrg, main th, main td, main a, main progress, " +
            "main summary, #page-message, #error-summary, #file-done-text, .outcome")].filter(shown);
        const problems = [];
        const width = document.documentElement.clientWidth;
        if (document.documentElement.scrollWidth > width) {
          problems.push(`the page is ${document.documentElement.scrollWidth}px wide in a ${width}px viewport`);
        }
        const name = (el) => el.tagName.toLowerCase() + (el.id ? "#" + el.id : "") +
            (el.className && typeof el.className === "string" ? "." + el.className.split(" ").join(".") : "") +
            ` "${(el.textContent || el.value || "").trim().slice(0, 30)}"`;
        for (const el of boxes) {
          const r = el.getBoundingClientRect();
          if (r.left < -0.5 || r.right > width + 0.5) problems.push(`${name(el)} is outside the viewport (${r.left}..${r.right})`);
        }
        // Text that wraps has a box per line: two elements overlap when some box of one
        // overlaps some box of the other.
        const rects = boxes.map((el) => [...el.getClientRects()].filter((r) => r.width > 0 && r.height > 0));
        for (let i = 0; i < boxes.length; i++) {
          for (let j = i + 1; j < boxes.length; j++) {
            const a = boxes[i], b = boxes[j];
            if (a.contains(b) || b.contains(a)) continue;
            for (const p of rects[i]) {
              for (const q of rects[j]) {
                const x = Math.min(p.right, q.right) - Math.max(p.left, q.left);
                const y = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top);
                if (x > 1 && y > 1) problems.push(`${name(a)} overlaps ${name(b)} by ${x.toFixed(0)}x${y.toFixed(0)}px`);
              }
            }
          }
        }
        return problems.slice(0, 20);
    """

    def test_the_layout_holds_at_desktop_and_phone_sizes(self):
        self.open_mode("APC")
        self.enter(self.one("#spell-fields"), "Id", "APC27")
        first = self.record(0)
        self.enter(first, "Diagnosis", "R074")
        self.add_entry(first, "Diagnosis", "E119")
        self.one("#copy-record").click()
        self.wait(lambda: len(self.records()) == 2, "the copy did not appear")
        self.enter(self.record(1), "MAINSPEF", "999")  # an error beside a field
        self.group()
        self.one("#raw").click()  # the raw request and answer open
        path = os.path.join(EXAMPLES, "nrd.csv")
        self.group_file(path, "NRD")
        self.wait_for_report()  # the file's charts are laid out with the rest
        self.assertTrue(self.css("#file-report [data-chart] td"))
        try:
            for width, height in [(1280, 800), (390, 844)]:
                self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
                self.browser.execute_script("window.scrollTo(0, 0)")
                time.sleep(0.2)
                shot = os.path.join(os.getcwd(), "entry-page-%dx%d.png" % (width, height))
                self.browser.save_screenshot(shot)
                problems = self.browser.execute_script(self.LAYOUT_CHECK)
                self.assertEqual(problems, [], "the layout breaks at %dx%d (screenshot %s)" % (width, height, shot))
            # The check sees a broken layout: fields too wide for a phone, a label over its
            # input (rules added through the style sheet: the page's policy refuses inline styles).
            for rule, problem in [("#records .fields { grid-template-columns: repeat(3, 14em); }", "outside the viewport"),
                                  (".field > label { margin-bottom: -1.5em; }", "overlaps")]:
                self.browser.execute_script("document.styleSheets[0].insertRule(arguments[0], document.styleSheets[0].cssRules.length)", rule)
                problems = self.browser.execute_script(self.LAYOUT_CHECK)
                self.browser.execute_script("document.styleSheets[0].deleteRule(document.styleSheets[0].cssRules.length - 1)")
                self.assertTrue(any(problem in line for line in problems), "%s: %s" % (rule, problems))
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def apc_rows(count):
    """`count` admitted care rows as CSV: the example spells over and over under new spell
    identifiers, with a bad specialty now and then."""
    with open(os.path.join(EXAMPLES, "apc.csv"), newline="") as file:
        reader = csv.reader(file)
        header = next(reader)
        spells = {}
        for row in reader:
            spells.setdefault(row[0], []).append(row)
    templates = list(spells.values())
    specialty = header.index("MAINSPEF")
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(header)
    written = 0
    while written < count:
        spell = templates[written % len(templates)][: count - written]
        spell_id = "S%06d" % written
        for row in spell:
            row = list(row)
            row[0] = spell_id
            if written % 997 == 0:
                row[specialty] = "999"
            writer.writerow(row)
            written += 1
    return out.getvalue()


if __name__ == "__main__":
    _, _, reason = find_browser()
    if reason:
        print("SKIPPED: " + reason)
        sys.exit(SKIPPED)
    if not GROUPER or not os.access(GROUPER, os.X_OK):
        print("usage: entry_page_test.py GROUPER_EXECUTABLE")
        sys.exit(2)
    # Options after the executable go to unittest (-k PATTERN runs the tests it matches).
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[2:], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
