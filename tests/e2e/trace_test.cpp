// The grouping trace as a host sees it: a request whose root holds "Trace": true gets a
// "Trace" array on its spell part and on every episode. The expected traces below are
// worked out from the rows of each fixture (or of the sample data), step by step.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acc_fixture.h"
#include "em_fixture.h"
#include "renal_fixture.h"
#include "support/FixtureData.h"
#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// `request` with "Trace": true first in its root.
std::string Traced(const std::string& request) { return "{\"Trace\":true," + request.substr(1); }

// Serialises one value without whitespace and with its members in stored order, so the tests can
// compare a part of an answer with literal text. The length is passed explicitly, so the string
// doesn't depend on a terminating zero.
std::string Compact(const rapidjson::Value& value) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  value.Accept(writer);
  return std::string(text.GetString(), text.GetSize());
}

// Parses an answer into a document that owns copies of its strings, so the answer text may be a
// temporary, as in `Parsed(plugin.Process(...))`. On malformed JSON RapidJSON leaves the document
// null, which is what the IsObject() checks in the tests catch.
rapidjson::Document Parsed(const std::string& answer) {
  rapidjson::Document document;
  document.Parse(answer.c_str());
  return document;
}

// The step called `name` of a trace array, as compact JSON; "" when there is none.
std::string StepOf(const rapidjson::Value& part, const std::string& name) {
  // RapidJSON's operator[] asserts on a missing member, so a part without a trace ends here and
  // gives an empty string, which then shows up as an ordinary failed comparison.
  if (!part.IsObject() || !part.HasMember("Trace")) return {};
  for (const rapidjson::Value& step : part["Trace"].GetArray()) {
    if (step["Step"].GetString() == name) return Compact(step);
  }
  return {};
}

// The names of the steps of a trace array, in order.
std::vector<std::string> StepNames(const rapidjson::Value& part) {
  std::vector<std::string> names;
  if (!part.IsObject() || !part.HasMember("Trace")) return names;
  for (const rapidjson::Value& step : part["Trace"].GetArray()) {
    names.emplace_back(step["Step"].GetString());
  }
  return names;
}

// The answer without its "Trace" members, as compact JSON.
std::string WithoutTraces(const std::string& answer) {
  // Takes the traces out again so that a traced answer can be held against the plain one. Text
  // that isn't a JSON object is returned untouched, so the comparison shows it as it came.
  rapidjson::Document document = Parsed(answer);
  if (!document.IsObject()) return answer;
  // RemoveMember fills the gap with the last member instead of shifting the rest. The order still
  // comes out right where at most one member follows "Trace": in the root that is "Episodes", and
  // in an episode "Trace" is last, as the renal answer below shows. A further member after "Trace"
  // would need EraseMember, which keeps the order.
  document.RemoveMember("Trace");
  if (document.HasMember("Episodes") && document["Episodes"].IsArray()) {
    for (rapidjson::Value& episode : document["Episodes"].GetArray()) {
      if (episode.IsObject()) episode.RemoveMember("Trace");
    }
  }
  // The caller compares this with the plugin's plain text, so it relies on the plugin also writing
  // compact JSON.
  return Compact(document);
}

// Compares the whole answer, so the position of each trace is fixed too: the spell part has an
// empty one and the episode's follows its HRG. "Wrote" lists the items by name (HBV, HCV, HIV,
// RenalAccess), not in the order the markers are gathered. The request leaves out those four
// items, which makes the record check write them.
TEST(TraceRequest, RenalRecordTracesEveryStepOfItsGrouping) {
  PluginLibrary plugin;
  FixtureData data(RenalFiles());
  plugin.prepare(data.folder().c_str());
  const std::string request =
      RenalRequest(R"({"Id":"E1","RenalMod":"HD","RenalSite":"HOME","Age":"45"})");
  // The check creates the access and the three markers empty; the markers are gathered in
  // the order HCV, HBV, HIV; "HD" has one group (trigger rule Always) whose first candidate
  // (BbvPositive) fails on the empty markers and whose second (AtHome) holds.
  const std::string expected =
      R"({"Success":true,"Id":"S1","Trace":[],"Episodes":[{"Id":"E1","Success":true,)"
      R"("HRG":"LE02A","Trace":[)"
      R"({"Step":"RecordCheck","Wrote":[{"Item":"HBV","Value":""},{"Item":"HCV","Value":""},)"
      R"({"Item":"HIV","Value":""},{"Item":"RenalAccess","Value":""}]},)"
      R"({"Step":"VirusMarkers","Wrote":[{"Item":"RenalBBV","Values":["","",""]}]},)"
      R"({"Step":"RenalHrg","Lookups":[{"Grouping":"Renal","Field":"RenalMod","Key":"HD",)"
      R"("Entry":true,"Rules":[)"
      R"({"Group":1,"Rule":"Always","Held":true,"Conditions":[{"Type":"True",)"
      R"("Item":"RenalMod","From":1,"To":1,"List":"Home","Held":true}]},)"
      R"({"Group":1,"Candidate":1,"HRG":"LE01B","Rule":"BbvPositive","Held":false,)"
      R"("Conditions":[{"Type":"DataItemInList","Item":"RenalBBV","From":1,"To":3,)"
      R"("List":"Positive","Held":false}]},)"
      R"({"Group":1,"Candidate":2,"HRG":"LE02A","Rule":"AtHome","Held":true,)"
      R"("Conditions":[{"Type":"DataItemInList","Item":"RenalSite","From":1,"To":1,)"
      R"("List":"Home","Held":true}]}],)"
      R"("Chosen":{"Group":1,"Candidate":2,"HRG":"LE02A"}}],)"
      R"("Wrote":[{"Item":"HRG","Value":"LE02A"}]},)"
      R"({"Step":"Outcome"}]}]})";
  // A step that changed nothing is still listed: "Outcome" has no "Wrote" member here.
  EXPECT_EQ(plugin.Process(Traced(request)), expected);
}

// Covers three ways a lookup can end without a usable HRG, with only RenalMod changed between the
// requests. TX finds no entry, so there are neither "Rules" nor "Chosen". NC finds one but no
// candidate holds, so "Chosen" is null. ER chooses a candidate that carries an error.
TEST(TraceRequest, RenalLookupsWithoutEntryOrChoiceAndErrorsAreTraced) {
  PluginLibrary plugin;
  FixtureData data(RenalFiles());
  plugin.prepare(data.folder().c_str());
  // The tail of an episode object with its closing brace; each request puts the opening members
  // and a comma before it. Access and markers are filled in, so the three requests differ in
  // nothing but the modality.
  const std::string full = R"("RenalSite":"HOSP","Age":"45","RenalAccess":"AVF","HBV":"NEG",)"
                           R"("HCV":"NEG","HIV":"NEG"})";
  // TX has no entry; NC's only candidate (Never) fails; ER's candidate names the error.
  const rapidjson::Document tx =
      Parsed(plugin.Process(Traced(RenalRequest(R"({"Id":"E1","RenalMod":"TX",)" + full))));
  EXPECT_EQ(StepOf(tx["Episodes"][0], "RenalHrg"),
            R"({"Step":"RenalHrg","Lookups":[{"Grouping":"Renal","Field":"RenalMod",)"
            R"("Key":"TX","Entry":false}]})");
  const rapidjson::Document nc =
      Parsed(plugin.Process(Traced(RenalRequest(R"({"Id":"E1","RenalMod":"NC",)" + full))));
  EXPECT_EQ(StepOf(nc["Episodes"][0], "RenalHrg"),
            R"({"Step":"RenalHrg","Lookups":[{"Grouping":"Renal","Field":"RenalMod",)"
            R"("Key":"NC","Entry":true,"Rules":[{"Group":1,"Rule":"Always","Held":true,)"
            R"("Conditions":[{"Type":"True","Item":"RenalMod","From":1,"To":1,"List":"Home",)"
            R"("Held":true}]},{"Group":1,"Candidate":1,"HRG":"LE09A","Rule":"Never",)"
            R"("Held":false,"Conditions":[{"Type":"DataItemInList","Item":"RenalSite",)"
            R"("From":1,"To":1,"List":"Positive","Held":false}]}],"Chosen":null}]})");
  const rapidjson::Document er =
      Parsed(plugin.Process(Traced(RenalRequest(R"({"Id":"E1","RenalMod":"ER",)" + full))));
  // UZ14Z is chosen but not written: the step has "ErrorsAdded" and no "Wrote". The error keeps
  // the field and the value that led to it, RenalMod and ER.
  EXPECT_EQ(StepOf(er["Episodes"][0], "RenalHrg"),
            R"({"Step":"RenalHrg","Lookups":[{"Grouping":"Renal","Field":"RenalMod",)"
            R"("Key":"ER","Entry":true,"Rules":[{"Group":1,"Rule":"Always","Held":true,)"
            R"("Conditions":[{"Type":"True","Item":"RenalMod","From":1,"To":1,"List":"Home",)"
            R"("Held":true}]},{"Group":1,"Candidate":1,"HRG":"UZ14Z","Rule":"Always",)"
            R"("Held":true,"Conditions":[{"Type":"True","Item":"RenalMod","From":1,"To":1,)"
            R"("List":"Home","Held":true}]}],"Chosen":{"Group":1,"Candidate":1,"HRG":"UZ14Z",)"
            R"("Error":"UZ14"}}],"ErrorsAdded":[{"Field":"RenalMod","Message":"UZ14 - Renal )"
            R"((NRD) Error","Value":"ER","Index":""}]})");
  // The HRG of the failed episode is set by this step, and it is UZ01Z, not the candidate's UZ14Z.
  EXPECT_EQ(StepOf(er["Episodes"][0], "Outcome"),
            R"({"Step":"Outcome","Wrote":[{"Item":"HRG","Value":"UZ01Z"}]})");
}

// Runs one critical care record from 1 to 5 April and checks first the order of the steps, then
// the details of one lookup. The candidate's condition adds up list values for positions 1 to 2 of
// ACCDays, both ends included, and holds once they reach the threshold.
TEST(TraceRequest, AdultCriticalCareTracesTheUnitFunctionLookup) {
  PluginLibrary plugin;
  FixtureData data(AccFiles());
  plugin.prepare(data.folder().c_str());
  const std::string episode = R"({"Id":"E1","ACC_CCUF":"01","CC_Start_Date":"20230401",)"
                              R"("CC_Discharge_Date":"20230405","BCSD":"1","ACSD":"1"})";
  const rapidjson::Document answer = Parsed(plugin.Process(Traced(AccRequest(episode))));
  ASSERT_TRUE(answer.IsObject());
  // The outer brackets around the vector are needed: the preprocessor splits macro arguments at
  // commas inside braces, though not inside round brackets.
  EXPECT_EQ(StepNames(answer["Episodes"][0]),
            (std::vector<std::string>{"RecordCheck", "DayCounts", "AccHrg", "CriticalCareDays",
                                      "Outcome"}));
  // The first two day counts are 1 and 1, whose "Counted" values reach the threshold 2.
  EXPECT_EQ(StepOf(answer["Episodes"][0], "AccHrg"),
            R"({"Step":"AccHrg","Lookups":[{"Grouping":"ACC1","Field":"ACC_CCUF","Key":"01",)"
            R"("Entry":true,"Rules":[{"Group":1,"Rule":"Always","Held":true,"Conditions":[)"
            R"({"Type":"True","Item":"ACC_CCUF","From":1,"To":1,"List":"Counted","Held":true}]},)"
            R"({"Group":1,"Candidate":1,"HRG":"XC11Z","Rule":"FirstTwo","Held":true,)"
            R"("Conditions":[{"Type":"SumListValues","Item":"ACCDays","From":1,"To":2,)"
            R"("List":"Counted","Threshold":2,"Held":true}]}],)"
            R"("Chosen":{"Group":1,"Candidate":1,"HRG":"XC11Z"}}],)"
            R"("Wrote":[{"Item":"HRG","Value":"XC11Z"}]})");
}

// The lookup key joins one investigation and one treatment, each with its letter, so Invest 04 and
// Treat 01 give "I 04+T 01". With a single code in each list there is one pair; its decision text
// also states the tie rule, that the first HRG in byte order is kept. The patient group lookup
// finds nothing and writes nothing.
TEST(TraceRequest, EmergencyMedicineTracesThePairsAndThePatientGroup) {
  PluginLibrary plugin;
  FixtureData data(EmFiles());
  plugin.prepare(data.folder().c_str());
  const std::string request =
      R"({"Group":"EM","Spell":{"Id":"S1","Episodes":[{"Id":"E1","Age":"80",)"
      R"("AEPatGroup":"10","Invest":["04"],"Treat":["01"]}]}})";
  const rapidjson::Document answer = Parsed(plugin.Process(Traced(request)));
  // Fatal, since indexing "Episodes" in a document that failed to parse would trip an assertion in
  // RapidJSON.
  ASSERT_TRUE(answer.IsObject());
  // "I 04+T 01": the first candidate (Elderly) holds for the age 80.
  EXPECT_EQ(StepOf(answer["Episodes"][0], "PairSearch"),
            R"({"Step":"PairSearch","Lookups":[{"Grouping":"EM","Field":"Combination",)"
            R"("Key":"I 04+T 01","Entry":true,"Rules":[{"Group":1,"Rule":"Always","Held":true,)"
            R"("Conditions":[{"Type":"True","Item":"Age","From":1,"To":1,"List":"Elderly",)"
            R"("Held":true}]},{"Group":1,"Candidate":1,"HRG":"VB02Z","Rule":"Elderly",)"
            R"("Held":true,"Conditions":[{"Type":"DataItemInList","Item":"Age","From":1,)"
            R"("To":1,"List":"Elderly","Held":true}]}],)"
            R"("Chosen":{"Group":1,"Candidate":1,"HRG":"VB02Z"}}],)"
            R"("Decisions":["the pair I 04+T 01 gives VB02Z, the first in byte order so far"],)"
            R"("Wrote":[{"Item":"HRG","Value":"VB02Z"}]})");
  // Patient group 10 has no entry.
  EXPECT_EQ(StepOf(answer["Episodes"][0], "PatientGroup"),
            R"({"Step":"PatientGroup","Lookups":[{"Grouping":"EM","Field":"AEPatGroup",)"
            R"("Key":"10","Entry":false}]})");
}

// The tests below run on the sample data and not on a small fixture, so their expected ranks,
// rules and HRGs change when those rows change.
class SampleTrace : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(PrepareSampleData(plugin_)); }

  PluginLibrary plugin_;
};

// Two admitted care episodes of an 88-year-old: `first` and `second` are the members that
// differ (diagnoses and procedures).
std::string TwoEpisodeSpell(const std::string& first, const std::string& second) {
  // The text ends in a comma, so `first` and `second` must start with a member name and end
  // without a comma. Besides the id, the episodes differ only in what the caller passes.
  const std::string common =
      R"("PROCODET":"RX1","Age":"88","SEX":"2","CLASSPAT":"1","ADMISORC":"19",)"
      R"("ADMIMETH":"21","DISDEST":"19","DISMETH":"1","EpiDur":"6","MAINSPEF":"110",)"
      R"("TRETSPEF":"110",)";
  return R"({"Group":"APC","Spell":{"Id":"S1","Episodes":[{"Id":"01",)" + common + first +
         R"(},{"Id":"02",)" + common + second + "}]}}";
}

// Procedures are ranked first and decide only from rank 3 up. K634 has 2, so the diagnoses decide:
// J189 makes episode 1 dominant with 5, then I210 takes over with 9, because 9 is above 5.
TEST_F(SampleTrace, SpellBuilderSaysWhichDiagnosisRankMadeTheDominantEpisode) {
  // K634 ranks 2 in ProcHier, below the deciding 3; J189 ranks 5 and I210 9 in DiagHier.
  const std::string request = TwoEpisodeSpell(R"("Diagnosis":["J189","I10X"],"Procedure":["K634"])",
                                              R"("Diagnosis":["I210","F03X"],"Procedure":[])");
  const rapidjson::Document answer = Parsed(plugin_.Process(Traced(request)));
  ASSERT_TRUE(answer.IsObject());
  // The step is parsed again from its text so that "Decisions" can be compared alone. If the step
  // is missing, StepOf gives an empty string, which parses to null, and the next line stops the
  // test before the member access.
  const rapidjson::Document builder = Parsed(StepOf(answer, "SpellBuilder"));
  ASSERT_TRUE(builder.IsObject());
  EXPECT_EQ(Compact(builder["Decisions"]),
            R"(["procedure K634 at position 0 (episode 1) has the highest ProcHier rank so )"
            R"(far, 2","no procedure ranks 3 or more in ProcHier: the procedures decide no )"
            R"(episode","the primary diagnosis J189 of episode 1 has DiagHier rank 5, the )"
            R"(first rank found: that episode is dominant so far","the primary diagnosis I210 )"
            R"(of episode 2 has DiagHier rank 9, above 5: that episode is dominant so far",)"
            R"("the dominant episode is episode 2"])");
  // The spell part has its own run of steps: once SpellBuilder has named the dominant episode, the
  // HRG steps follow. The order is checked exactly, with BestPractice after Outcome.
  EXPECT_EQ(
      StepNames(answer),
      (std::vector<std::string>{"SpellCheck", "SpellProcedures", "CodeDeleteLogic", "SpellBuilder",
                                "ComplicationDiagnoses", "Burns", "ProcedureHrg", "ExceptionHrg",
                                "DiagnosisHrg", "HrgSelection", "Pbc", "SpellErrors",
                                "AdmissionClassification", "Outcome", "BestPractice"}));
}

// The counterpart of the test above: rank 5 is over the deciding 3, so episode 1 stays dominant
// although I210 in episode 2 has the diagnosis rank 9. No diagnosis rank is named in the
// decisions.
TEST_F(SampleTrace, SpellBuilderSaysWhichProcedureRankMadeTheDominantEpisode) {
  // W461 ranks 5 in ProcHier: the first episode is dominant whatever the diagnoses say.
  const std::string request = TwoEpisodeSpell(R"("Diagnosis":["S720","I10X"],"Procedure":["W461"])",
                                              R"("Diagnosis":["I210"],"Procedure":[])");
  const rapidjson::Document answer = Parsed(plugin_.Process(Traced(request)));
  const rapidjson::Document builder = Parsed(StepOf(answer, "SpellBuilder"));
  ASSERT_TRUE(builder.IsObject());
  EXPECT_EQ(Compact(builder["Decisions"]),
            R"(["procedure W461 at position 0 (episode 1) has the highest ProcHier rank so )"
            R"(far, 5","the procedure rank 5 makes episode 1 dominant, and no diagnosis )"
            R"(overturns that","the dominant episode is episode 1"])");
}

// Looks at the second episode, where the first three candidates fail and the fourth holds.
// Conditions count positions from 1 with both ends included, and "From" 2 leaves out the primary
// diagnosis; GateTriggerPos counts from 0, so "0" is I210 itself.
TEST_F(SampleTrace, AdmittedCareEpisodeTracesItsDiagnosisCandidatesInOrder) {
  // I210 with F03X after it: no cardiogenic shock next; F03X's complication value 2 is
  // below both thresholds (6 on DiagnosisCC, 3 on Diagnosis with the carried Diag_CC list),
  // so the last candidate, Always, gives EB10C. The Always rule carries 1..3 and AgeChild
  // from the rows above it; NextDiagShock carries 2..99 from DiagCCSome.
  const std::string request = TwoEpisodeSpell(R"("Diagnosis":["S720"],"Procedure":["W461"])",
                                              R"("Diagnosis":["I210","F03X"],"Procedure":[])");
  const rapidjson::Document answer = Parsed(plugin_.Process(Traced(request)));
  ASSERT_TRUE(answer.IsObject());
  // One text serves twice, for the group's trigger rule and for the fourth candidate, because both
  // name the rule Always. It starts at "Rule" and closes the object, so what stands before it may
  // differ.
  const std::string always =
      R"("Rule":"Always","Held":true,"Conditions":[{"Type":"True","Item":"","From":1,"To":3,)"
      R"("List":"AgeChild","Held":true}]})";
  EXPECT_EQ(StepOf(answer["Episodes"][1], "DiagnosisHrg"),
            R"({"Step":"DiagnosisHrg","Lookups":[{"Grouping":"Core1","Field":"ICD",)"
            R"("Key":"I210","GateTriggerField":"Diagnosis","GateTriggerPos":"0","Entry":true,)"
            R"("Rules":[{"Group":1,)" +
                always +
                R"(,{"Group":1,"Candidate":1,"HRG":"EB10A","Rule":"NextDiagShock",)"
                R"("Held":false,"Conditions":[{"Type":"NextDataItemInList","Item":"Diagnosis",)"
                R"("From":2,"To":99,"List":"CardiogenicShock","Held":false}]},)"
                R"({"Group":1,"Candidate":2,"HRG":"EB10A","Rule":"DiagCCMajor","Held":false,)"
                R"("Conditions":[{"Type":"SumDistinctValues","Item":"DiagnosisCC","From":2,)"
                R"("To":99,"List":"Diag_CC","Threshold":6,"Held":false}]},)"
                R"({"Group":1,"Candidate":3,"HRG":"EB10B","Rule":"DiagCCSome","Held":false,)"
                R"("Conditions":[{"Type":"SumDistinctValues","Item":"Diagnosis","From":2,)"
                R"("To":99,"List":"Diag_CC","Threshold":3,"Held":false}]},)"
                R"({"Group":1,"Candidate":4,"HRG":"EB10C",)" +
                always +
                R"(],"Chosen":{"Group":1,"Candidate":4,"HRG":"EB10C"}}],)"
                R"("Wrote":[{"Item":"DiagHRG","Value":"EB10C"}]})");
}

// Follows an attendance without procedures to its fallback. Core5 has an entry but neither group's
// rule holds, so no candidates are tried and "Chosen" is null; the HRG then comes from FIRSTATT.
// AlternativeHrg makes a separate lookup and writes ALT_HRG, so WF01B in HRG is left as it is.
TEST_F(SampleTrace, OutpatientAttendanceTracesItsHrgSelectionAndAlternative) {
  const std::string request =
      R"({"Group":"NAC","Spell":{"Id":"S1","Episodes":[{"Id":"1","Age":"54","SEX":"2",)"
      R"("MAINSPEF":"320","TRETSPEF":"320","FIRSTATT":"1","Procedure":[]}]}})";
  const rapidjson::Document answer = Parsed(plugin_.Process(Traced(request)));
  ASSERT_TRUE(answer.IsObject());
  const rapidjson::Value& attendance = answer["Episodes"][0];
  // The order matters to the lookups checked below: their gate field is what an earlier step,
  // PalliativeCare, left behind. Moving that step could change the expected text.
  EXPECT_EQ(
      StepNames(attendance),
      (std::vector<std::string>{"RecordCheck", "CodeDeleteLogic", "UnbundledHrg", "PalliativeCare",
                                "ProcedureHrg", "HrgSelection", "AlternativeHrg", "Outcome"}));
  // No procedure HRG and no assessment code: the Core5 default entry "0", whose two groups'
  // trigger rules fail (no NEOCARE; the first diagnosis, absent, is no chemotherapy code),
  // then the attendance HRG of FIRSTATT 1. NeonatalCareRecorded carries 1..99 from the
  // row above it. The palliative step left the gate field at "Procedure".
  EXPECT_EQ(StepOf(attendance, "HrgSelection"),
            R"({"Step":"HrgSelection","Lookups":[{"Grouping":"Core5","Field":"Default",)"
            R"("Key":"0","GateTriggerField":"Procedure","Entry":true,"Rules":[)"
            R"({"Group":1,"Rule":"NeonatalCareRecorded","Held":false,"Conditions":[)"
            R"({"Type":"DataItemInList","Item":"NEOCARE","From":1,"To":99,)"
            R"("List":"NeonatalCare","Held":false}]},)"
            R"({"Group":2,"Rule":"ChemoSession","Held":false,"Conditions":[)"
            R"({"Type":"DataItemInList","Item":"Diagnosis","From":1,"To":1,)"
            R"("List":"ChemoDiag","Held":false}]}],"Chosen":null}],)"
            R"("Decisions":["no procedure, assessment or default HRG: the attendance HRG of )"
            R"(FIRSTATT \"1\" for one professional"],)"
            R"("Wrote":[{"Item":"GroupingMethodFlag","Value":"O"},{"Item":"HRG","Value":"WF01B"},)"
            R"({"Item":"ProcHRG","Value":""}]})");
  // Core6 by MAINSPEF 320: FirstAttendance (1..3 carried from the first rule row) holds.
  EXPECT_EQ(StepOf(attendance, "AlternativeHrg"),
            R"({"Step":"AlternativeHrg","Lookups":[{"Grouping":"Core6","Field":"MAINSPEF",)"
            R"("Key":"320","GateTriggerField":"Procedure","Entry":true,"Rules":[)"
            R"({"Group":1,"Rule":"Always","Held":true,"Conditions":[{"Type":"True","Item":"",)"
            R"("From":1,"To":3,"List":"AgeChild","Held":true}]},)"
            R"({"Group":1,"Candidate":1,"HRG":"WF12A","Rule":"FirstAttendance","Held":true,)"
            R"("Conditions":[{"Type":"DataItemInList","Item":"FIRSTATT","From":1,"To":3,)"
            R"("List":"FirstAttendance","Held":true}]}],)"
            R"("Chosen":{"Group":1,"Candidate":1,"HRG":"WF12A"}}],)"
            R"("Wrote":[{"Item":"ALT_HRG","Value":"WF12A"}]})");
}

// The record sends only "01"; the gestation of 30 weeks adds "09" behind it. The lookup then uses
// the dominant code "01". Unit function 13 is not a special care unit, so the first candidate,
// UZ11Z, fails and the unconditional second one gives XA01Z.
TEST_F(SampleTrace, NeonatalDayTracesItsDominantActivityCode) {
  const std::string request =
      R"({"Group":"NCC","Spell":{"Id":"S1","Episodes":[{"Id":"1","PROCODET":"RX1",)"
      R"("CCDate":"20230714","DISDATE":"20230802","NCC_CCUF":"13","Age_days":"2",)"
      R"("DISMETH":"1","GestLen":"30","PerWt":"1.250","CCAC":["01"]}]}})";
  const rapidjson::Document answer = Parsed(plugin_.Process(Traced(request)));
  ASSERT_TRUE(answer.IsObject());
  const rapidjson::Value& day = answer["Episodes"][0];
  // A gestation of 30 weeks adds "09"; "01" dominates. Its first candidate needs a special
  // care unit (only 15 is one; SpecialCareUnit carries 1..99 from the row above it).
  EXPECT_EQ(StepOf(day, "ActivityCodes"),
            R"({"Step":"ActivityCodes","Wrote":[{"Item":"CCAC","Values":["01","09"]}]})");
  EXPECT_EQ(StepOf(day, "NccHrg"),
            R"({"Step":"NccHrg","Lookups":[{"Grouping":"NCC1","Field":"CCAC","Key":"01",)"
            R"("GateTriggerField":"CCAC","GateTriggerPos":"0","Entry":true,"Rules":[)"
            R"({"Group":1,"Rule":"Always","Held":true,"Conditions":[{"Type":"True","Item":"",)"
            R"("From":1,"To":3,"List":"AgeChild","Held":true}]},)"
            R"({"Group":1,"Candidate":1,"HRG":"UZ11Z","Rule":"SpecialCareUnit","Held":false,)"
            R"("Conditions":[{"Type":"DataItemInList","Item":"NCC_CCUF","From":1,"To":99,)"
            R"("List":"SpecialCareUnit","Held":false}]},)"
            R"({"Group":1,"Candidate":2,"HRG":"XA01Z","Rule":"Always","Held":true,)"
            R"("Conditions":[{"Type":"True","Item":"","From":1,"To":3,"List":"AgeChild",)"
            R"("Held":true}]}],"Chosen":{"Group":1,"Candidate":2,"HRG":"XA01Z"}}],)"
            R"("Wrote":[{"Item":"DomCC","Value":"01"},{"Item":"HRG","Value":"XA01Z"}]})");
}

// One step makes two lookups here. The first goes by activity code and chooses XB02Z; the second
// goes by that HRG without its last letter, XB02. It has no entry, so XB02Z is what gets written.
TEST_F(SampleTrace, PaediatricDayTracesTheActivityAndTheRefinementLookups) {
  // The key is "07", while "20" serves the condition: RenalSupportActivity searches positions 1 to
  // 99 of CCAC, so a code further down the list can satisfy it.
  const std::string request =
      R"({"Group":"PCC","Spell":{"Id":"S1","Episodes":[{"Id":"1","PROCODET":"RX1",)"
      R"("CCDate":"20230111","DISDATE":"20230112","DISMETH":"1","PCC_CCUF":"04",)"
      R"("CCAC":["07","20"],"Diagnosis":["J219"]}]}})";
  const rapidjson::Document answer = Parsed(plugin_.Process(Traced(request)));
  ASSERT_TRUE(answer.IsObject());
  // "07" with "20" among the codes: RenalSupportActivity (1..99 in RenalSupportCCAC) holds;
  // the refinement table has no entry for XB02.
  EXPECT_EQ(StepOf(answer["Episodes"][0], "PccHrg"),
            R"({"Step":"PccHrg","Lookups":[{"Grouping":"PCC1","Field":"CCAC","Key":"07",)"
            R"("GateTriggerField":"Procedure","GateTriggerPos":"0","Entry":true,"Rules":[)"
            R"({"Group":1,"Rule":"Always","Held":true,"Conditions":[{"Type":"True","Item":"",)"
            R"("From":1,"To":3,"List":"AgeChild","Held":true}]},)"
            R"({"Group":1,"Candidate":1,"HRG":"XB02Z","Rule":"RenalSupportActivity",)"
            R"("Held":true,"Conditions":[{"Type":"DataItemInList","Item":"CCAC","From":1,)"
            R"("To":99,"List":"RenalSupportCCAC","Held":true}]}],)"
            R"("Chosen":{"Group":1,"Candidate":1,"HRG":"XB02Z"}},)"
            R"({"Grouping":"PCC2","Field":"HRG6","Key":"XB02","GateTriggerField":"Procedure",)"
            R"("GateTriggerPos":"0","Entry":false}],)"
            R"("Wrote":[{"Item":"DomCC","Value":"07"},{"Item":"HRG","Value":"XB02Z"}]})");
}

// Every example answer: the same bytes without "Trace" and with "Trace": false; with
// "Trace": true the same apart from the added "Trace" members, which every part has.
TEST_F(SampleTrace, ExampleAnswersAreUnchangedApartFromTheTraces) {
  // Counts the lines really compared. Without it the test would pass when no example was found;
  // the check at the end asks for at least 31.
  int checked = 0;
  // The iteration order of a directory is unspecified, so no line may depend on an answer before
  // it. One plugin handles them all, so a trace setting that outlived its request would show in a
  // later plain answer.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(GROUPER_SOURCE_DIR) + "/examples")) {
    if (entry.path().extension() != ".jsonl") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      // substr(1) below throws on an empty string, so blank lines are left out. It also takes for
      // granted that a line begins with its opening brace, which it replaces.
      if (line.empty()) continue;
      SCOPED_TRACE(line);
      const std::string plain = plugin_.Process(line);
      EXPECT_EQ(plugin_.Process("{\"Trace\":false," + line.substr(1)), plain);
      const std::string traced = plugin_.Process(Traced(line));
      EXPECT_EQ(WithoutTraces(traced), plain);
      const rapidjson::Document answer = Parsed(traced);
      ASSERT_TRUE(answer.IsObject());
      EXPECT_TRUE(answer.HasMember("Trace"));
      for (const rapidjson::Value& episode : answer["Episodes"].GetArray()) {
        ASSERT_TRUE(episode.HasMember("Trace"));
        // An episode's trace must hold at least one step. The spell part's may be empty, as in the
        // renal answer above, and is only checked for presence.
        EXPECT_FALSE(episode["Trace"].Empty());
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 30);
}

// The switch is strict: a JSON true in the root, first of its name. A string, a number, null and
// an object don't count, and nor does a true that follows another "Trace" member or sits inside
// "Spell".
TEST_F(SampleTrace, OnlyATrueTraceMemberOfTheRootAsksForATrace) {
  const std::string request =
      R"({"Group":"NRD","Spell":{"Id":"S1","Episodes":[{"Id":"1","RenalMod":"HD",)"
      R"("RenalSite":"HOSP","RenalAccess":"AVF","HCV":"NEG","HBV":"NEG","HIV":"NEG","Age":"64"}]}})";
  const std::string plain = plugin_.Process(request);
  // Fatal, because `plain` is the yardstick for the variants: equality with it proves no trace
  // only if it has none itself.
  ASSERT_EQ(plain.find("Trace"), std::string::npos);
  const std::string notAsked[] = {
      R"({"Trace":"true",)" + request.substr(1),
      R"({"Trace":1,)" + request.substr(1),
      R"({"Trace":null,)" + request.substr(1),
      R"({"Trace":{"on":true},)" + request.substr(1),
      R"({"Trace":false,"Trace":true,)" + request.substr(1),
      R"({"Trace":"no","Trace":true,)" + request.substr(1),
      R"({"Trace":[true],"Trace":true,)" + request.substr(1),
      R"({"Group":"NRD","Spell":{"Trace":true,"Id":"S1","Episodes":[{"Id":"1","RenalMod":"HD",)"
      R"("RenalSite":"HOSP","RenalAccess":"AVF","HCV":"NEG","HBV":"NEG","HIV":"NEG","Age":"64"}]}})",
  };
  for (const std::string& text : notAsked) EXPECT_EQ(plugin_.Process(text), plain) << text;
  // The first appearance counts.
  EXPECT_NE(plugin_.Process(R"({"Trace":true,"Trace":false,)" + request.substr(1)).find("Trace"),
            std::string::npos);
  // A request that is not grouped still carries its (empty) traces.
  EXPECT_EQ(plugin_.Process(R"({"Trace":true,"Group":"NRD"})"),
            R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"Spell is missing",)"
            R"("Value":"","Index":"","Section":"episode"}],"Trace":[],"Episodes":[]})");
}

}  // namespace
}  // namespace grouper::testing
