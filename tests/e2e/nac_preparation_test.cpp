// What the outpatient mode needs from its reference data: each list, table, field and
// validation list it looks up, taken out of the sample data in turn, is named in the
// preparation error (once by each step that needs it), and the mode then answers as not
// initialised.
#include <gtest/gtest.h>

#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pcc_fixture.h"
#include "support/FixtureData.h"
#include "support/MissingLookups.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

const std::string kAttendance =
    R"({"Id":"1","Age":"54","SEX":"2","MAINSPEF":"320","TRETSPEF":"320","FIRSTATT":"1"})";
const std::string kGrouped = DayAnswer(
    true, "A1",
    R"({"Id":"1","Success":true,"HRG":"WF01B","GroupingMethodFlag":"O","ALT_HRG":"WF12A"})");
const std::string kNotInitialised =
    NotInitialisedAnswer("NAC Processor has not been initalised", R"({"Id":"1","Success":false})");

// Each case named, then the whole sample data groups again.
void ExpectEachNamed(std::span<const MissingLookup> cases) {
  const Exchange notInitialised[] = {{DayRequest("NAC", "A1", kAttendance), kNotInitialised}};
  ExpectEachMissingLookupNamed(
      "NAC", cases, [](const FixtureFiles& file) { return SampleFiles(file); }, SampleFiles(),
      notInitialised, {DayRequest("NAC", "A1", kAttendance), kGrouped});
}

TEST(NACPreparation, EachMissingValidationListAndListIsNamed) {
  const std::string validation = SampleFile("ValidationLists.csv");
  const std::string lists = SampleFile("Lists.csv");
  const MissingLookup cases[] = {
      {"ValidationLists.csv", WithoutLines(validation, "Age,"),
       "NAC: no validation list Age for the field Age"},
      {"ValidationLists.csv", WithoutLines(validation, "SEX,"),
       "NAC: no validation list SEX for the field SEX"},
      {"ValidationLists.csv", WithoutLines(validation, "MAINSPEF,"),
       "NAC: no validation list MAINSPEF for the field MAINSPEF"},
      {"ValidationLists.csv", WithoutLines(validation, "TRETSPEF,"),
       "NAC: no validation list TRETSPEF for the field TRETSPEF"},
      {"ValidationLists.csv", WithoutLines(validation, "FIRSTATT,"),
       "NAC: no validation list FIRSTATT for the field FIRSTATT"},
      {"ValidationLists.csv", WithoutLines(validation, "OPCS,"),
       "NAC: no validation list OPCS for the field Procedure"},
      // The rule evaluator, the code-delete logic and the unbundled step each need both
      // qualifier lists.
      {"Lists.csv", WithoutLines(lists, "Approach,"),
       "NAC: no list Approach; NAC: no list Approach; NAC: no list Approach"},
      {"Lists.csv", WithoutLines(lists, "Site,"),
       "NAC: no list Site; NAC: no list Site; NAC: no list Site"},
      // The procedure step and the HRG selection both rank procedures.
      {"Lists.csv", WithoutLines(lists, "ProcHier,"),
       "NAC: no list ProcHier; NAC: no list ProcHier"},
  };
  ExpectEachNamed(cases);
}

TEST(NACPreparation, EachMissingTriggerTableAndFieldIsNamed) {
  const std::string triggers = SampleFile("TriggerAndRulesToHrg.csv");
  std::vector<MissingLookup> cases;
  for (const char* table : {"Uassess", "UChem1", "UChem2", "UDrugs", "URad", "URadiot1", "URadiot2",
                            "Urehab", "URenal"}) {
    cases.push_back({"TriggerAndRulesToHrg.csv", WithoutLines(triggers, std::string(table) + ","),
                     std::string("NAC: no trigger table ") + table});
  }
  const std::string core1WithoutProcedures =
      WithoutLines(WithoutLines(triggers, "Core1,OPCS,"), "Core1,Combination,");
  const MissingLookup more[] = {
      {"TriggerAndRulesToHrg.csv", Replaced(triggers, "Uassess,OPCS,", "Uassess,ICD,"),
       "NAC: the trigger table Uassess has no field OPCS"},
      {"TriggerAndRulesToHrg.csv", WithoutLines(triggers, "USPC2,"), "NAC: no trigger table USPC2"},
      {"TriggerAndRulesToHrg.csv", Replaced(triggers, "USPC2,TRETSPEF,", "USPC2,SPC,"),
       "NAC: the trigger table USPC2 has no field TRETSPEF"},
      // The procedure step and the HRG selection both look procedures up in "Core1".
      {"TriggerAndRulesToHrg.csv", WithoutLines(triggers, "Core1,"),
       "NAC: no trigger table Core1; NAC: no trigger table Core1"},
      {"TriggerAndRulesToHrg.csv", core1WithoutProcedures,
       "NAC: the trigger table Core1 has no field OPCS; "
       "NAC: the trigger table Core1 has no field OPCS"},
      {"TriggerAndRulesToHrg.csv", WithoutLines(triggers, "Core5,"), "NAC: no trigger table Core5"},
      {"TriggerAndRulesToHrg.csv", Replaced(triggers, "Core5,Default,", "Core5,ICD,"),
       "NAC: the trigger table Core5 has no field Default"},
      {"TriggerAndRulesToHrg.csv", WithoutLines(triggers, "Core6,"), "NAC: no trigger table Core6"},
      {"TriggerAndRulesToHrg.csv", Replaced(triggers, "Core6,MAINSPEF,", "Core6,TRETSPEF,"),
       "NAC: the trigger table Core6 has no field MAINSPEF"},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));
  ExpectEachNamed(cases);
}

TEST(NACPreparation, ModeThatDidNotInitialiseGroupsNothing) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData good(SampleFiles());
  FixtureData broken(
      SampleFiles({{"TriggerAndRulesToHrg.csv",
                    WithoutLines(SampleFile("TriggerAndRulesToHrg.csv"), "Core6,")}}));
  plugin.prepare(good.folder().c_str());
  ASSERT_EQ(plugin.Process(DayRequest("NAC", "A1", kAttendance)), kGrouped);
  EXPECT_FALSE(plugin.prepare(broken.folder().c_str()));
  // Every other step found its tables; the mode still groups nothing.
  EXPECT_EQ(ModeProblems(plugin.lastPrepareError(), "NAC"), "NAC: no trigger table Core6");
  EXPECT_EQ(plugin.Process(DayRequest("NAC", "A1", kAttendance)), kNotInitialised);
  EXPECT_EQ(plugin.Process(DayRequest("NAC", "A1", "")),
            NotInitialisedAnswer("NAC Processor has not been initalised", ""));
}

}  // namespace
}  // namespace grouper::testing
