// The adult critical care mode over the project's sample data, as the build enciphers it:
// one request for each outcome that the sample's critical care rows lead to.
#include <gtest/gtest.h>

#include <string>

#include "acc_fixture.h"
#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

TEST(AccSample, GroupsTheSampleRecords) {
  const AccCase cases[] = {
      {"three organs supported over five days",
       R"({"Id":"1","ACC_CCUF":"01","CC_Start_Date":"20230401","CC_Discharge_Date":"20230405",)"
       R"("ACSD":"2","ARSD":"4","RSD":"3","CCL2D":"0","CCL3D":"5"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC11Z","Calc_CC_Days":"5"})"},
      {"two organs over three days",
       R"({"Id":"1","ACC_CCUF":"03","CC_Start_Date":"20230612","CC_Discharge_Date":"20230614",)"
       R"("BCSD":"2","BRSD":"2","CCL2D":"3"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC12Z","Calc_CC_Days":"3"})"},
      {"one organ on the same day",
       R"({"Id":"1","ACC_CCUF":"02","CC_Start_Date":"20230903","CC_Discharge_Date":"20230903",)"
       R"("BRSD":"1","CCL2D":"1"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"1"})"},
      {"no organ support",
       R"({"Id":"1","ACC_CCUF":"05","CC_Start_Date":"20231120","CC_Discharge_Date":"20231121",)"
       R"("CCL2D":"2"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC14Z","Calc_CC_Days":"2"})"},
      {"over 29 February of a leap year",
       R"({"Id":"1","ACC_CCUF":"06","CC_Start_Date":"20240228","CC_Discharge_Date":"20240301",)"
       R"("BCSD":"3","ARSD":"3","CCL3D":"3"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC12Z","Calc_CC_Days":"3"})"},
      {"more level 3 days than the period has",
       R"({"Id":"1","ACC_CCUF":"01","CC_Start_Date":"20230501","CC_Discharge_Date":"20230504",)"
       R"("ARSD":"4","CCL3D":"6"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"4","Flag":"F"})"},
      {"non-standard location",
       R"({"Id":"1","ACC_CCUF":"90","CC_Start_Date":"20230714","CC_Discharge_Date":"20230715",)"
       R"("BRSD":"1","CCL2D":"2"})",
       false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"ACC_CCUF","Message":"UZ13 - ACC )"
       R"(grouping error","Value":"90","Index":""}],"HRG":"UZ01Z","Calc_CC_Days":"2"})"},
      {"unknown unit function and a day count that is no number",
       R"({"Id":"1","ACC_CCUF":"04","CC_Start_Date":"20230801","CC_Discharge_Date":"20230803",)"
       R"("ARSD":"abc","CCL3D":"3"})",
       false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"ACC_CCUF","Message":"is invalid",)"
       R"("Value":"04","Index":""},{"Field":"ARSD","Message":"is invalid","Value":"abc",)"
       R"("Index":""}],"HRG":"UZ01Z","Calc_CC_Days":"3"})"},
      {"discharge before admission",
       R"({"Id":"1","ACC_CCUF":"01","CC_Start_Date":"20230310","CC_Discharge_Date":"20230308",)"
       R"("ARSD":"1","CCL3D":"1"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"-1","Flag":"F"})"},
      {"a start date of seven characters",
       R"({"Id":"1","ACC_CCUF":"02","CC_Start_Date":"2023041","CC_Discharge_Date":"20230402",)"
       R"("BRSD":"1","CCL2D":"1"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"-1","Flag":"F"})"},
      {"no start date",
       R"({"Id":"1","ACC_CCUF":"03","CC_Discharge_Date":"20231005","ARSD":"1","CCL3D":"2"})", true,
       R"({"Id":"1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"-1","Flag":"F"})"},
      {"more respiratory days than level 2 and 3 days",
       R"({"Id":"1","ACC_CCUF":"06","CC_Start_Date":"20230101","CC_Discharge_Date":"20230104",)"
       R"("ARSD":"2","BRSD":"2","CCL3D":"3"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC12Z","Calc_CC_Days":"4","Flag":"F"})"},
      {"30 February",
       R"({"Id":"1","ACC_CCUF":"01","CC_Start_Date":"20230230","CC_Discharge_Date":"20230302",)"
       R"("CCL2D":"1"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC14Z","Calc_CC_Days":"-1","Flag":"F"})"},
      {"1900 has no 29 February",
       R"({"Id":"1","ACC_CCUF":"05","CC_Start_Date":"19000228","CC_Discharge_Date":"19000301",)"
       R"("RSD":"1","CCL2D":"2"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"2"})"},
      {"2000 has",
       R"({"Id":"1","ACC_CCUF":"05","CC_Start_Date":"20000228","CC_Discharge_Date":"20000301",)"
       R"("ACSD":"1","CCL3D":"3"})",
       true, R"({"Id":"1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"3"})"},
  };
  PluginLibrary plugin;
  ASSERT_TRUE(PrepareSampleData(plugin));
  for (const AccCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plugin.Process(AccRequest(c.episode)), c.Answer());
  }
}

}  // namespace
}  // namespace grouper::testing
