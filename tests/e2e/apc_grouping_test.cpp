// The admitted care mode "APC" as a host sees it: spells through the loaded plug-in over the
// sample reference data. Every expected answer below was worked out from the rows of the
// sample files (data/sample/*.csv) that the spell reaches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "support/FixtureData.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// Member name -> JSON value text ("\"40\"", "[\"J189\"]"), in the order written.
using Members = std::map<std::string, std::string>;

// One episode object: an adult emergency admission under general medicine, three days,
// with `changes` replacing or adding members.
std::string Episode(std::string_view id, const Members& changes) {
  Members members = {{"PROCODET", R"("RX1")"}, {"Age", R"("40")"},       {"SEX", R"("1")"},
                     {"CLASSPAT", R"("1")"},   {"ADMISORC", R"("19")"},  {"ADMIMETH", R"("21")"},
                     {"DISDEST", R"("19")"},   {"DISMETH", R"("1")"},    {"EpiDur", R"("3")"},
                     {"MAINSPEF", R"("300")"}, {"TRETSPEF", R"("300")"}, {"Procedure", "[]"}};
  for (const auto& [name, value] : changes) members[name] = value;
  std::string text = R"({"Id":")" + std::string(id) + '"';
  for (const auto& [name, value] : members) text += ",\"" + name + "\":" + value;
  return text + "}";
}

// The request of the spell "S1" (or a spell without "Id") with the given episode objects.
std::string Request(std::string_view episodes, bool spellId = true) {
  return std::string(R"({"Group":"APC","Spell":{)") + (spellId ? R"("Id":"S1",)" : "") +
         R"("Episodes":[)" + std::string(episodes) + "]}}";
}

class APCGrouping : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(PrepareSampleData(plugin_)); }

  PluginLibrary plugin_;
};

// I214 selects EB10C: the next diagnosis is no shock and E119 and I10X score 2 of the 3
// and 6 the splits need. The episode itself is the result record, so the spell part is
// read from it, and the spell's own "Success" stays false.
TEST_F(APCGrouping, AOneEpisodeSpellIsItsEpisode) {
  const std::string request = Request(Episode("01", {{"Age", R"("58")"},
                                                     {"MAINSPEF", R"("320")"},
                                                     {"TRETSPEF", R"("320")"},
                                                     {"Diagnosis", R"(["i214","E119","I10X"])"}}));
  EXPECT_EQ(plugin_.Process(request),
            R"({"Success":false,"Id":"S1","HRG":"EB10C","GroupingMethodFlag":"D","PDiag":"I214",)"
            R"("SDiag":"E119","EpiCount":"1","EpiDur":"3","CRITICALCAREDAYS":"0","PBC":"PBC10A",)"
            R"("SpellSSC":[],"Episodes":[{"Id":"01","Success":true,"HRG":"EB10C",)"
            R"("GroupingMethodFlag":"D","PBC":"PBC10A","EpiDur":"3","SpellReportFlag":"1"}]})");
}

// Episode 1: W461 (rank 5) gives HT12C. Episode 2: J189 for an adult with S720 and F03X
// scoring 2 gives DZ11C. The spell: W461 decides, so episode 1 is dominant and its
// diagnoses lead: S720, I10X, J189, S720 (emptied as a repeat), F03X. Over the spell's
// complication list I10X, J189 and F03X score 1 + 3 + 2 = 6: HT12A; with the emergency
// admission and the femoral fracture first, ABP1 adds BPFHF.
TEST_F(APCGrouping, TwoEpisodesDecidedByAProcedure) {
  const std::string request = Request(Episode("01", {{"Age", R"("88")"},
                                                     {"SEX", R"("2")"},
                                                     {"EpiDur", R"("6")"},
                                                     {"MAINSPEF", R"("110")"},
                                                     {"TRETSPEF", R"("110")"},
                                                     {"DISDEST", R"("51")"},
                                                     {"Diagnosis", R"(["S720","I10X"])"},
                                                     {"Procedure", R"(["W461"])"}}) +
                                      "," +
                                      Episode("02", {{"Age", R"("88")"},
                                                     {"SEX", R"("2")"},
                                                     {"EpiDur", R"("9")"},
                                                     {"MAINSPEF", R"("430")"},
                                                     {"TRETSPEF", R"("430")"},
                                                     {"Diagnosis", R"(["J189","S720","F03X"])"}}));
  EXPECT_EQ(plugin_.Process(request),
            R"({"Success":true,"Id":"S1","HRG":"HT12A","GroupingMethodFlag":"P","DGVP":"W461",)"
            R"("PDiag":"S720","SDiag":"I10X","EpiCount":"2","EpiDur":"15","CRITICALCAREDAYS":"0",)"
            R"("PBC":"PBC16A","UnbundledHRG":[],"SpellSSC":[],"BP":["BPFHF"],"Episodes":[)"
            R"({"Id":"01","Success":true,"HRG":"HT12C","GroupingMethodFlag":"P","DGVP":"W461",)"
            R"("PBC":"PBC16A","EpiDur":"6","SpellReportFlag":"1"},)"
            R"({"Id":"02","Success":true,"HRG":"DZ11C","GroupingMethodFlag":"D","PBC":"PBC11X",)"
            R"("EpiDur":"9","SpellReportFlag":"0"}]})");
}

// No procedure: R074 (DiagHier 1) loses to I214 (8), so episode 2 is dominant and its
// diagnoses lead: I214, E119, R074. I214 with a score of 1 is EB10C.
TEST_F(APCGrouping, TwoEpisodesDecidedByADiagnosis) {
  const Members cardiology = {
      {"Age", R"("64")"}, {"MAINSPEF", R"("320")"}, {"TRETSPEF", R"("320")"}};
  Members first = cardiology;
  first["EpiDur"] = R"("1")";
  first["Diagnosis"] = R"(["R074"])";
  Members second = cardiology;
  second["EpiDur"] = R"("4")";
  second["Diagnosis"] = R"(["I214","E119"])";
  EXPECT_EQ(plugin_.Process(Request(Episode("01", first) + "," + Episode("02", second))),
            R"({"Success":true,"Id":"S1","HRG":"EB10C","GroupingMethodFlag":"D","PDiag":"I214",)"
            R"("SDiag":"E119","EpiCount":"2","EpiDur":"5","CRITICALCAREDAYS":"0","PBC":"PBC10A",)"
            R"("UnbundledHRG":[],"SpellSSC":[],"Episodes":[)"
            R"({"Id":"01","Success":true,"HRG":"EB12Z","GroupingMethodFlag":"D","PBC":"PBC10A",)"
            R"("EpiDur":"1","SpellReportFlag":"0"},)"
            R"({"Id":"02","Success":true,"HRG":"EB10C","GroupingMethodFlag":"D","PBC":"PBC10A",)"
            R"("EpiDur":"4","SpellReportFlag":"1"}]})");
}

// The spell's procedure list: runs of empty codes become one empty entry before the next
// code and none at the end of an episode, "|" separates the episodes, and each entry names
// its episode: A401 (rank 8) sits at position 4 of the spell's list, fifth in the request,
// and makes episode 2 dominant. "ProcedureOld" keeps every code as sent.
TEST_F(APCGrouping, TheSpellsProcedureListAndItsSources) {
  const std::string request =
      R"({"Group":"APC","ExtraSpellItems":["Procedure","ProcedureOld"],"Spell":{"Id":"S1",)"
      R"("Episodes":[)" +
      Episode("01", {{"Diagnosis", R"(["J189"])"}, {"Procedure", R"(["S351","","","M459",""])"}}) +
      "," + Episode("02", {{"Diagnosis", R"(["J189"])"}, {"Procedure", R"(["A401"])"}}) + "]}}";
  EXPECT_EQ(plugin_.Process(request),
            R"({"Success":true,"Id":"S1","HRG":"AA52Z","GroupingMethodFlag":"P","DGVP":"A401",)"
            R"("PDiag":"J189","SDiag":"J189","EpiCount":"2","EpiDur":"6","CRITICALCAREDAYS":"0",)"
            R"("PBC":"PBC11X","UnbundledHRG":[],"SpellSSC":[],)"
            R"("Procedure":["S351","","M459","|","A401"],)"
            R"("ProcedureOld":["S351","","","M459","","A401"],"Episodes":[)"
            R"({"Id":"01","Success":true,"HRG":"JC12Z","GroupingMethodFlag":"P","DGVP":"S351",)"
            R"("PBC":"PBC11X","EpiDur":"3","SpellReportFlag":"0"},)"
            R"({"Id":"02","Success":true,"HRG":"AA52Z","GroupingMethodFlag":"P","DGVP":"A401",)"
            R"("PBC":"PBC11X","EpiDur":"3","SpellReportFlag":"1"}]})");
}

// Episode 1: S720 with S270 is multiple trauma (VA06Z), refined by its MTPH procedure W461
// to VA02Z. Episode 2's A401 (rank 8) would dominate, but the first episode's trauma
// decides. On the spell the trauma step runs again: the spell's procedures W461, "|",
// A401 make A401 (MTPH 6) the trauma procedure, and VA01Z wins over the procedure HRG.
TEST_F(APCGrouping, AFirstEpisodeTraumaDecidesTheSpell) {
  const std::string request = Request(Episode("01", {{"Age", R"("44")"},
                                                     {"EpiDur", R"("14")"},
                                                     {"MAINSPEF", R"("110")"},
                                                     {"TRETSPEF", R"("110")"},
                                                     {"Diagnosis", R"(["S720","S270"])"},
                                                     {"Procedure", R"(["W461"])"}}) +
                                      "," +
                                      Episode("02", {{"Age", R"("44")"},
                                                     {"EpiDur", R"("2")"},
                                                     {"Diagnosis", R"(["J189"])"},
                                                     {"Procedure", R"(["A401"])"}}));
  EXPECT_EQ(plugin_.Process(request),
            R"({"Success":true,"Id":"S1","HRG":"VA01Z","GroupingMethodFlag":"M","DGVP":"A401",)"
            R"("PDiag":"S720","SDiag":"S270","EpiCount":"2","EpiDur":"16","CRITICALCAREDAYS":"0",)"
            R"("PBC":"PBC16A","UnbundledHRG":[],"SpellSSC":[],"Episodes":[)"
            R"({"Id":"01","Success":true,"HRG":"VA02Z","GroupingMethodFlag":"M","DGVP":"W461",)"
            R"("PBC":"PBC16A","EpiDur":"14","SpellReportFlag":"1"},)"
            R"({"Id":"02","Success":true,"HRG":"AA52Z","GroupingMethodFlag":"P","DGVP":"A401",)"
            R"("PBC":"PBC11X","EpiDur":"2","SpellReportFlag":"0"}]})");
}

// Episode 1: chemotherapy delivery X721 (UChem2, SB42Z) and procurement X701 (UChem1,
// SB21Z) are unbundled and blanked, so C509 decides: JA12Z. Episode 2 under palliative
// medicine with 5 palliative days: USPC1 gives SD01A*5, and its net duration is 9 - 5.
// The spell gathers all three unbundled HRGs; C509 (DiagHier 4) is dominant before C349
// (4, not higher), and the spell's own procedure list holds only the separator.
TEST_F(APCGrouping, UnbundledAndPalliativeCareHrgsOfEveryEpisode) {
  const Members patient = {{"Age", R"("61")"}, {"SEX", R"("2")"}, {"ADMIMETH", R"("11")"}};
  Members chemotherapy = patient;
  chemotherapy["EpiDur"] = R"("2")";
  chemotherapy["MAINSPEF"] = R"("800")";
  chemotherapy["TRETSPEF"] = R"("800")";
  chemotherapy["Diagnosis"] = R"(["C509"])";
  chemotherapy["Procedure"] = R"(["X721","X701"])";
  Members palliative = patient;
  palliative["EpiDur"] = R"("9")";
  palliative["SPCDAYS"] = R"("5")";
  palliative["MAINSPEF"] = R"("315")";
  palliative["TRETSPEF"] = R"("315")";
  palliative["Diagnosis"] = R"(["C349","J189"])";
  EXPECT_EQ(plugin_.Process(Request(Episode("01", chemotherapy) + "," + Episode("02", palliative))),
            R"({"Success":true,"Id":"S1","HRG":"JA12Z","GroupingMethodFlag":"D","PDiag":"C509",)"
            R"("SDiag":"C349","EpiCount":"2","EpiDur":"6","CRITICALCAREDAYS":"0","PBC":"PBC02A",)"
            R"("UnbundledHRG":["SB42Z","SB21Z","SD01A*5"],"SpellSSC":[],"Episodes":[)"
            R"({"Id":"01","Success":true,"HRG":"JA12Z","GroupingMethodFlag":"D","PBC":"PBC02A",)"
            R"("EpiDur":"2","SpellReportFlag":"1","UnbundledHRG":["SB42Z","SB21Z"]},)"
            R"({"Id":"02","Success":true,"HRG":"DZ17A","GroupingMethodFlag":"D","PBC":"PBC02B",)"
            R"("EpiDur":"4","SpellReportFlag":"0","UnbundledHRG":["SD01A*5"]}]})");
}

// Every episode groups on its own (J189 for an adult: DZ11C), but the spell checks fail:
// sex 1, 2, 1 (reported once), an age that falls, then rises by 6 after 3 days, and the
// identifier 01 twice. The spell is grouped all the same and then marked "UZ01Z"/"U".
TEST_F(APCGrouping, TheSpellChecksFailTheSpellButNotItsEpisodes) {
  const std::string request =
      Request(Episode("01", {{"Diagnosis", R"(["J189"])"}}) + "," +
              Episode("02", {{"Age", R"("39")"}, {"SEX", R"("2")"}, {"Diagnosis", R"(["J189"])"}}) +
              "," + Episode("01", {{"Age", R"("45")"}, {"Diagnosis", R"(["J189"])"}}));
  const std::string episode =
      R"("Success":true,"HRG":"DZ11C","GroupingMethodFlag":"D","PBC":"PBC11X","EpiDur":"3",)";
  EXPECT_EQ(plugin_.Process(request),
            R"({"Success":false,"Errors":[)"
            R"({"Field":"SEX","Message":"is inconsistent in spell","Value":"","Index":"",)"
            R"("Section":"episode"},)"
            R"({"Field":"Age","Message":"falls in episodes in the spell","Value":"","Index":"",)"
            R"("Section":"episode"},)"
            R"({"Field":"Age","Message":"rises by more than expected in the spell","Value":"",)"
            R"("Index":"","Section":"episode"},)"
            R"({"Field":"Id","Message":"is not unique in the spell","Value":"","Index":"",)"
            R"("Section":"episode"}],)"
            R"("Id":"S1","HRG":"UZ01Z","GroupingMethodFlag":"U","PDiag":"J189","SDiag":"J189",)"
            R"("EpiCount":"3","EpiDur":"9","CRITICALCAREDAYS":"0","PBC":"PBC11X",)"
            R"("UnbundledHRG":[],"Episodes":[)"
            R"({"Id":"01",)" +
                episode + R"("SpellReportFlag":"1"},{"Id":"02",)" + episode +
                R"("SpellReportFlag":"0"},{"Id":"01",)" + episode + R"("SpellReportFlag":"0"}]})");
}

// A one-episode spell without an "Id" fails the spell check: its result record, the
// episode, becomes "UZ01Z"/"U", but it still carries the "SpellSSC" and "BP" that its own
// HRG (ED21A: K751 on an emergency admission) gave it.
TEST_F(APCGrouping, AOneEpisodeSpellThatFailsOnlyTheSpellCheckKeepsItsBestPractice) {
  const std::string request = Request(Episode("01", {{"Age", R"("62")"},
                                                     {"EpiDur", R"("2")"},
                                                     {"MAINSPEF", R"("320")"},
                                                     {"TRETSPEF", R"("320")"},
                                                     {"Diagnosis", R"(["I210","I10X"])"},
                                                     {"Procedure", R"(["K751","K634"])"}}),
                                      false);
  EXPECT_EQ(plugin_.Process(request),
            R"({"Success":false,"Errors":[{"Field":"Id","Message":"is blank","Value":"",)"
            R"("Index":""}],"Id":"","HRG":"UZ01Z","GroupingMethodFlag":"U","DGVP":"K751",)"
            R"("PDiag":"I210","SDiag":"I10X","EpiCount":"1","EpiDur":"2","CRITICALCAREDAYS":"0",)"
            R"("PBC":"PBC10A","SpellSSC":[],"BP":["BPPCI"],"Episodes":[{"Id":"01",)"
            R"("Success":false,"HRG":"UZ01Z","GroupingMethodFlag":"U","DGVP":"K751",)"
            R"("PBC":"PBC10A","EpiDur":"2","SpellReportFlag":"1"}]})");
}

// An empty spell takes the path of several episodes: the count check reports it with its
// usual text, the spell builder adds its own error and stops, and the spell PBC step finds
// no "PDiag" (created as "").
TEST_F(APCGrouping, AnEmptySpell) {
  EXPECT_EQ(plugin_.Process(Request("")),
            R"({"Success":false,"Errors":[{"Field":"","Message":"Spell exceeds 87 episodes",)"
            R"("Value":"","Index":"","Section":"episode"},{"Field":"SPELL","Message":)"
            R"("Zero episode spell","Value":"","Index":"","Section":"episode"}],"Id":"S1",)"
            R"("HRG":"UZ01Z","GroupingMethodFlag":"U","PDiag":"","EpiCount":"0",)"
            R"("PBC":"PBC02U1","Episodes":[]})");
}

// Spells of 87 and 88 episodes of one day each with J189. The first episode is dominant
// (J189, DiagHier 5, is never outranked); the repeats of J189 are emptied, so the spell
// scores nothing: DZ11C. The 88th episode repeats the identifier 01.
TEST_F(APCGrouping, EightySevenEpisodesAndOneMore) {
  std::string episodes;
  std::string answers;
  for (int n = 1; n <= 88; ++n) {
    const std::string id = n <= 87 ? (n < 10 ? "0" : "") + std::to_string(n) : "01";
    if (n > 1) {
      episodes += ",";
      answers += ",";
    }
    episodes += Episode(id, {{"EpiDur", R"("1")"}, {"Diagnosis", R"(["J189"])"}});
    answers += R"({"Id":")" + id +
               R"(","Success":true,"HRG":"DZ11C","GroupingMethodFlag":"D","PBC":"PBC11X",)"
               R"("EpiDur":"1","SpellReportFlag":")" +
               (n == 1 ? "1" : "0") + R"("})";
    if (n == 87) {
      SCOPED_TRACE("87 episodes");
      EXPECT_EQ(plugin_.Process(Request(episodes)),
                R"({"Success":true,"Id":"S1","HRG":"DZ11C","GroupingMethodFlag":"D",)"
                R"("PDiag":"J189","SDiag":"J189","EpiCount":"87","EpiDur":"87",)"
                R"("CRITICALCAREDAYS":"0","PBC":"PBC11X","UnbundledHRG":[],"SpellSSC":[],)"
                R"("Episodes":[)" +
                    answers + "]}");
    }
  }
  SCOPED_TRACE("88 episodes");
  EXPECT_EQ(plugin_.Process(Request(episodes)),
            R"({"Success":false,"Errors":[{"Field":"","Message":"Spell exceeds 87 episodes",)"
            R"("Value":"","Index":"","Section":"episode"},{"Field":"Id","Message":)"
            R"("is not unique in the spell","Value":"","Index":"","Section":"episode"}],)"
            R"("Id":"S1","HRG":"UZ01Z","GroupingMethodFlag":"U","PDiag":"J189","SDiag":"J189",)"
            R"("EpiCount":"88","EpiDur":"88","CRITICALCAREDAYS":"0","PBC":"PBC11X",)"
            R"("UnbundledHRG":[],"Episodes":[)" +
                answers + "]}");
}

// S351 (rank 3) makes episode 1 and its primary diagnosis R69X lead the spell. The spell's
// diagnosis step raises UZ02 on it, so the spell ends "UZ01Z"/"U", but the spell does not
// report the error: its episode does.
TEST_F(APCGrouping, TheSpellDoesNotRepeatItsEpisodesDiagnosisErrors) {
  const std::string request =
      Request(Episode("01", {{"Diagnosis", R"(["R69X"])"}, {"Procedure", R"(["S351"])"}}) + "," +
              Episode("02", {{"Diagnosis", R"(["R074"])"}}));
  EXPECT_EQ(plugin_.Process(request),
            R"({"Success":false,"Id":"S1","HRG":"UZ01Z","GroupingMethodFlag":"U","DGVP":"S351",)"
            R"("PDiag":"R69X","SDiag":"R074","EpiCount":"2","EpiDur":"6","CRITICALCAREDAYS":"0",)"
            R"("PBC":"PBC02U1","UnbundledHRG":[],"Episodes":[)"
            R"({"Id":"01","Success":false,"Errors":[{"Field":"Diagnosis","Message":)"
            R"("UZ02 - Poorly Coded Primary Diagnosis","Value":"R69X","Index":"0"}],)"
            R"("HRG":"UZ01Z","GroupingMethodFlag":"U","DGVP":"S351","PBC":"PBC02U1",)"
            R"("EpiDur":"3","SpellReportFlag":"1"},)"
            R"({"Id":"02","Success":true,"HRG":"EB12Z","GroupingMethodFlag":"D","PBC":"PBC10A",)"
            R"("EpiDur":"3","SpellReportFlag":"0"}]})");
}

// One episode that fails its own checks (an unknown diagnosis) keeps the spell from
// grouping, while the other keeps its HRG; the episode's error stays on the episode.
TEST_F(APCGrouping, AnEpisodeThatFailsItsChecksFailsTheSpell) {
  const std::string request = Request(Episode("01", {{"Diagnosis", R"(["J189"])"}}) + "," +
                                      Episode("02", {{"Diagnosis", R"(["J189","XYZ1"])"}}));
  EXPECT_EQ(plugin_.Process(request),
            R"({"Success":false,"Id":"S1","HRG":"UZ01Z","GroupingMethodFlag":"U",)"
            R"("PDiag":"J189","SDiag":"J189","EpiCount":"2","EpiDur":"6","CRITICALCAREDAYS":"0",)"
            R"("PBC":"PBC11X","UnbundledHRG":[],"Episodes":[)"
            R"({"Id":"01","Success":true,"HRG":"DZ11C","GroupingMethodFlag":"D","PBC":"PBC11X",)"
            R"("EpiDur":"3","SpellReportFlag":"1"},)"
            R"({"Id":"02","Success":false,"Errors":[{"Field":"Diagnosis","Message":"is invalid",)"
            R"("Value":"XYZ1","Index":"1"}],"HRG":"UZ01Z","GroupingMethodFlag":"U",)"
            R"("PBC":"PBC11X","EpiDur":"3","SpellReportFlag":"0"}]})");
}

// The plain sample files with the rows of `list` taken out of Lists.csv.
FixtureFiles SampleFilesWithoutList(std::string_view list) {
  FixtureFiles files = SampleFiles();
  files["Lists.csv"] = WithoutLines(files["Lists.csv"], std::string(list) + ",");
  return files;
}

// A mode that cannot find what it needs must not group: each missing list is named, and
// the mode answers every request with a plug-in error until a preparation succeeds.
TEST(APCData, AMissingListStopsThePreparationAndIsNamed) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  const std::string request = Request(Episode("01", {{"Diagnosis", R"(["J189"])"}}));
  for (const char* list : {"PNCO", "DiagHier", "MTPH"}) {
    SCOPED_TRACE(list);
    FixtureData data(SampleFilesWithoutList(list));
    EXPECT_FALSE(plugin.prepare(data.folder().c_str()));
    EXPECT_EQ(std::string(plugin.lastPrepareError()), std::string("APC: no list ") + list);
    EXPECT_EQ(plugin.Process(request),
              R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"APC Processor has not )"
              R"(been initalised","Value":"","Index":"","Section":"episode"},{"Field":"PLUGIN",)"
              R"("Message":"Internal grouping processor error","Value":"","Index":"",)"
              R"("Section":"episode"}],"Episodes":[{"Id":"01","Success":false}]})");
  }
  ASSERT_TRUE(PrepareSampleData(plugin));
  EXPECT_EQ(plugin.Process(request),
            R"({"Success":false,"Id":"S1","HRG":"DZ11C","GroupingMethodFlag":"D","PDiag":"J189",)"
            R"("EpiCount":"1","EpiDur":"3","CRITICALCAREDAYS":"0","PBC":"PBC11X","SpellSSC":[],)"
            R"("Episodes":[{"Id":"01","Success":true,"HRG":"DZ11C","GroupingMethodFlag":"D",)"
            R"("PBC":"PBC11X","EpiDur":"3","SpellReportFlag":"1"}]})");
}

}  // namespace
}  // namespace grouper::testing
