// What the paediatric critical care mode needs from its reference data: each list, table,
// field and validation list it looks up, taken out of the sample data in turn, is named in
// the preparation error, and the mode then answers as not initialised.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "pcc_fixture.h"
#include "support/FixtureData.h"
#include "support/MissingLookups.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

// A day that passes its checks. Its answer tells the two states apart: a working mode gives it
// XB03Z, and a mode that did not initialise returns its Id with Success false and no HRG. Answers
// are compared as whole text, so the order of members matters as well.
const std::string kDay =
    R"({"Id":"1","CCDate":"20230110","DISDATE":"20230112","DISMETH":"1","PCC_CCUF":"04",)"
    R"("CCAC":["07"]})";
const std::string kGrouped = DayAnswer(true, "P1", R"({"Id":"1","Success":true,"HRG":"XB03Z"})");
const std::string kNotInitialised =
    NotInitialisedAnswer("PCC Processor has not been initalised", R"({"Id":"1","Success":false})");

TEST(PCCPreparation, EachMissingLookupIsNamed) {
  const std::string validation = SampleFile("ValidationLists.csv");
  const std::string lists = SampleFile("Lists.csv");
  const std::string triggers = SampleFile("TriggerAndRulesToHrg.csv");
  // A row holds the file to replace, its altered text and the error expected. Diagnosis and
  // Procedure are checked against lists of other names, ICD and OPCS, so the error gives both list
  // and field. The rows with Replaced keep the table but rename its field: "PCC1,CCAC," becomes
  // "PCC1,ICD,", so that the missing field is reported and not a missing table.
  const MissingLookup cases[] = {
      {"ValidationLists.csv", WithoutLines(validation, "PCC_CCUF,"),
       "PCC: no validation list PCC_CCUF for the field PCC_CCUF"},
      {"ValidationLists.csv", WithoutLines(validation, "CCAC,"),
       "PCC: no validation list CCAC for the field CCAC"},
      {"ValidationLists.csv", WithoutLines(validation, "DISMETH,"),
       "PCC: no validation list DISMETH for the field DISMETH"},
      {"ValidationLists.csv", WithoutLines(validation, "ICD,"),
       "PCC: no validation list ICD for the field Diagnosis"},
      {"ValidationLists.csv", WithoutLines(validation, "OPCS,"),
       "PCC: no validation list OPCS for the field Procedure"},
      {"Lists.csv", WithoutLines(lists, "Approach,"), "PCC: no list Approach"},
      {"Lists.csv", WithoutLines(lists, "Site,"), "PCC: no list Site"},
      {"Lists.csv", WithoutLines(lists, "PCCHier,"), "PCC: no list PCCHier"},
      {"TriggerAndRulesToHrg.csv", WithoutLines(triggers, "PCC1,"), "PCC: no trigger table PCC1"},
      {"TriggerAndRulesToHrg.csv", Replaced(triggers, "PCC1,CCAC,", "PCC1,ICD,"),
       "PCC: the trigger table PCC1 has no field CCAC"},
      {"TriggerAndRulesToHrg.csv", WithoutLines(triggers, "PCC2,"), "PCC: no trigger table PCC2"},
      {"TriggerAndRulesToHrg.csv", Replaced(triggers, "PCC2,HRG6,", "PCC2,ICD,"),
       "PCC: the trigger table PCC2 has no field HRG6"},
  };
  const Exchange notInitialised[] = {{DayRequest("PCC", "P1", kDay), kNotInitialised}};
  ExpectEachMissingLookupNamed(
      "PCC", cases, [](const FixtureFiles& file) { return SampleFiles(file); }, SampleFiles(),
      notInitialised, {DayRequest("PCC", "P1", kDay), kGrouped});
}

// A successful preparation comes first on purpose: the failed one after it must also put an end to
// the grouping that worked before.
TEST(PCCPreparation, ModeThatDidNotInitialiseGroupsNothing) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData good(SampleFiles());
  // Differs from the good folder by a single list, so nothing else can explain the failure.
  FixtureData broken(
      SampleFiles({{"Lists.csv", WithoutLines(SampleFile("Lists.csv"), "PCCHier,")}}));
  // The result is not checked here, because the grouped answer asserted next proves that the
  // preparation worked.
  plugin.prepare(good.folder().c_str());
  ASSERT_EQ(plugin.Process(DayRequest("PCC", "P1", kDay)), kGrouped);
  EXPECT_FALSE(plugin.prepare(broken.folder().c_str()));
  // Not "Success": true for days it did not check, nor for a request without days.
  EXPECT_EQ(plugin.Process(DayRequest("PCC", "P1", kDay)), kNotInitialised);
  // A working mode answers a request without days with Success true, so false here can come only
  // from the missing initialisation.
  EXPECT_EQ(plugin.Process(DayRequest("PCC", "P1", "")),
            NotInitialisedAnswer("PCC Processor has not been initalised", ""));
}

}  // namespace
}  // namespace grouper::testing
