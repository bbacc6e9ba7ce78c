// What the neonatal critical care mode needs from its reference data: each list, table,
// field and validation list it looks up, taken out of the sample data in turn, is named in
// the preparation error, and the mode then answers as not initialised.
#include <gtest/gtest.h>

#include <string>

#include "pcc_fixture.h"
#include "support/FixtureData.h"
#include "support/MissingLookups.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

const std::string kDay =
    R"({"Id":"1","CCDate":"20230307","DISDATE":"20230308","NCC_CCUF":"13","Age_days":"1",)"
    R"("DISMETH":"1","GestLen":"39","PerWt":"3.400","CCAC":["05"]})";
const std::string kGrouped = DayAnswer(true, "N1", R"({"Id":"1","Success":true,"HRG":"XA05Z"})");
const std::string kNotInitialised =
    NotInitialisedAnswer("NCC Processor has not been initalised", R"({"Id":"1","Success":false})");

TEST(NCCPreparation, EachMissingLookupIsNamed) {
  const std::string validation = SampleFile("ValidationLists.csv");
  const std::string lists = SampleFile("Lists.csv");
  const std::string triggers = SampleFile("TriggerAndRulesToHrg.csv");
  const MissingLookup cases[] = {
      {"ValidationLists.csv", WithoutLines(validation, "DISMETH,"),
       "NCC: no validation list DISMETH for the field DISMETH"},
      {"ValidationLists.csv", WithoutLines(validation, "Age_days,"),
       "NCC: no validation list Age_days for the field Age_days"},
      {"ValidationLists.csv", WithoutLines(validation, "CCAC,"),
       "NCC: no validation list CCAC for the field CCAC"},
      {"ValidationLists.csv", WithoutLines(validation, "NCC_CCUF,"),
       "NCC: no validation list NCC_CCUF for the field NCC_CCUF"},
      {"ValidationLists.csv", WithoutLines(validation, "PerWtBand,"),
       "NCC: no validation list PerWtBand for the field PerWtBand"},
      {"ValidationLists.csv", WithoutLines(validation, "GestLen,"),
       "NCC: no validation list GestLen for the field GestLen"},
      {"Lists.csv", WithoutLines(lists, "Approach,"), "NCC: no list Approach"},
      {"Lists.csv", WithoutLines(lists, "Site,"), "NCC: no list Site"},
      {"Lists.csv", WithoutLines(lists, "NCCHier,"), "NCC: no list NCCHier"},
      {"TriggerAndRulesToHrg.csv", WithoutLines(triggers, "NCC1,"), "NCC: no trigger table NCC1"},
      {"TriggerAndRulesToHrg.csv",
       WithoutLines(triggers, "NCC1,") + "NCC1,NCC_CCUF,13,Always,XA01Z,,Always,\n",
       "NCC: the trigger table NCC1 has no field CCAC"},
  };
  const Exchange notInitialised[] = {
      {DayRequest("NCC", "N1", kDay), kNotInitialised},
      // Not "Success": true for a request without days either.
      {DayRequest("NCC", "N1", ""),
       NotInitialisedAnswer("NCC Processor has not been initalised", "")},
  };
  ExpectEachMissingLookupNamed(
      "NCC", cases, [](const FixtureFiles& file) { return SampleFiles(file); }, SampleFiles(),
      notInitialised, {DayRequest("NCC", "N1", kDay), kGrouped});
}

}  // namespace
}  // namespace grouper::testing
