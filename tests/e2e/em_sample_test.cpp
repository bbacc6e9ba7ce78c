// The emergency medicine mode over the project's sample data, as the build enciphers it:
// one request for each outcome that the sample's emergency medicine rows lead to.
#include <gtest/gtest.h>

#include <string>

#include "em_fixture.h"
#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// Sends single-episode requests to a plug-in prepared with the sample data and compares each whole
// answer as text, so member order and spacing count as well as values. Each case holds only the
// episode object sent and the one expected; EmRequest and EmCase::Answer wrap them in the same
// spell. The cases cover pairs that group, codes filled in for a missing side, patient groups that
// do or do not replace the HRG, and records that end in UZ01Z.
TEST(EmSample, GroupsTheSampleRecords) {
  // There are two ways to fail. A record with a blank or unknown value lists it under "Errors",
  // while one with valid codes but no matching pair, such as investigation 12 with treatment 05,
  // gets UZ01Z without any errors. "Index" counts from zero, so 13 in ["01","13"] is reported at
  // 1; an empty list gives 0 and the missing age an empty index. Patient group 70 gives VB10Z only
  // where a pair groups: with investigation 12 the answer stays UZ01Z.
  const EmCase cases[] = {
      {"x-ray and plaster",
       R"({"Id":"1","Age":"17","AEPatGroup":"40","Invest":["01"],)"
       R"("Treat":["05"]})",
       true, R"({"Id":"1","Success":true,"HRG":"VB04Z"})"},
      {"the smaller of two pairs",
       R"({"Id":"1","Age":"72","AEPatGroup":"10","Invest":["11","05"],"Treat":["07"]})", true,
       R"({"Id":"1","Success":true,"HRG":"VB03Z"})"},
      {"investigation only: treatment 99 added",
       R"({"Id":"1","Age":"58","AEPatGroup":"80","Invest":["02"],"Treat":[]})", true,
       R"({"Id":"1","Success":true,"HRG":"VB07Z"})"},
      {"treatment only: investigation 24 added",
       R"({"Id":"1","Age":"26","AEPatGroup":"20","Invest":[],"Treat":["03"]})", true,
       R"({"Id":"1","Success":true,"HRG":"VB06Z"})"},
      {"neither investigation nor treatment of note",
       R"({"Id":"1","Age":"4","AEPatGroup":"60","Invest":["24"],"Treat":["99"]})", true,
       R"({"Id":"1","Success":true,"HRG":"VB09Z"})"},
      {"brought in dead",
       R"({"Id":"1","Age":"81","AEPatGroup":"70","Invest":["24"],)"
       R"("Treat":["99"]})",
       true, R"({"Id":"1","Success":true,"HRG":"VB10Z"})"},
      {"no investigations and no treatments",
       R"({"Id":"1","Age":"45","AEPatGroup":"60","Invest":[],"Treat":[]})", false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"Invest","Message":"is blank",)"
       R"("Value":"","Index":"0"},{"Field":"Treat","Message":"is blank","Value":"",)"
       R"("Index":"0"}],"HRG":"UZ01Z"})"},
      {"unknown investigation code",
       R"({"Id":"1","Age":"34","AEPatGroup":"60","Invest":["01","13"],"Treat":["01"]})", false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"Invest","Message":"is invalid",)"
       R"("Value":"13","Index":"1"}],"HRG":"UZ01Z"})"},
      {"no age", R"({"Id":"1","AEPatGroup":"60","Invest":["05"],"Treat":["07"]})", false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"Age","Message":"is blank","Value":"",)"
       R"("Index":""}],"HRG":"UZ01Z"})"},
      {"a patient group whose HRG is UZ01Z keeps the pair's",
       R"({"Id":"1","Age":"29","AEPatGroup":"50","Invest":["05"],"Treat":["01"]})", true,
       R"({"Id":"1","Success":true,"HRG":"VB05Z"})"},
      {"an investigation without pair rows",
       R"({"Id":"1","Age":"63","AEPatGroup":"60","Invest":["12"],"Treat":["05"]})", false,
       R"({"Id":"1","Success":false,"HRG":"UZ01Z"})"},
      {"two treatments paired with investigation 24",
       R"({"Id":"1","Age":"8","AEPatGroup":"20","Invest":[],"Treat":["01","03"]})", true,
       R"({"Id":"1","Success":true,"HRG":"VB06Z"})"},
      {"two pairs of the same HRG",
       R"({"Id":"1","Age":"51","AEPatGroup":"40","Invest":["01","05"],"Treat":["03"]})", true,
       R"({"Id":"1","Success":true,"HRG":"VB04Z"})"},
      {"brought in dead without a pair that groups",
       R"({"Id":"1","Age":"90","AEPatGroup":"70","Invest":["12"],"Treat":["99"]})", false,
       R"({"Id":"1","Success":false,"HRG":"UZ01Z"})"},
  };
  PluginLibrary plugin;
  // One preparation serves all the cases, so an answer must not depend on the records grouped
  // before it.
  ASSERT_TRUE(PrepareSampleData(plugin));
  for (const EmCase& c : cases) {
    SCOPED_TRACE(c.name);
    // `success` sets only the outer "Success"; the episode's own flag is part of its expected
    // text, so a new case has to state both. EXPECT lets the remaining cases run after a mismatch.
    EXPECT_EQ(plugin.Process(EmRequest(c.episode)), c.Answer());
  }
}

}  // namespace
}  // namespace grouper::testing
