// The adult critical care mode "ACC" as a host sees it: requests through the loaded
// plug-in over a small set of reference data whose every row the expected answers below
// were worked out from.
#include <gtest/gtest.h>

#include <string>

#include "acc_fixture.h"
#include "support/FixtureData.h"
#include "support/PluginLibrary.h"

namespace grouper::testing {
namespace {

// A period of five days: 1 to 5 April 2023.
const std::string kFiveDays = R"("CC_Start_Date":"20230401","CC_Discharge_Date":"20230405")";

// An episode "E1" of unit function `unit` over the five days, with `members` added.
std::string Period(const std::string& unit, const std::string& members = "") {
  // The pieces are joined as plain text. The comma goes in only before non-empty members, since a
  // trailing one would break the JSON. An empty unit still writes "ACC_CCUF":"", so this helper
  // can make the unit function blank but not absent.
  return R"({"Id":"E1","ACC_CCUF":")" + unit + R"(",)" + kFiveDays +
         (members.empty() ? "" : "," + members) + "}";
}

// GoogleTest builds a new fixture object for each test, so each one prepares its own plug-in
// object from its own data and the tests need no order among themselves.
class AccGrouping : public ::testing::Test {
 protected:
  void SetUp() override {
    // Calling a null function pointer would crash the run. A fatal failure in SetUp also keeps
    // GoogleTest from running the test body.
    ASSERT_NE(plugin_.prepare, nullptr);
    // Other modes may find too little in this small data; this mode has all it needs.
    plugin_.prepare(data_.folder().c_str());
  }

  PluginLibrary plugin_;
  FixtureData data_{AccFiles()};
};

// The first row whose rule holds gives the HRG, so the code shows where in "ACCDays" a count
// landed. Absent counts must keep their place: with ARSD and CCL2D both "2", they are fourth and
// ninth, no rule reads them, and the last row gives XC14Z. Were absent counts skipped, the two
// would move to positions 1 and 2, sum to 2 and give XC11Z.
TEST_F(AccGrouping, ChoosesTheHrgByTheDayCountsInTheirOrder) {
  // UZ01Z with "Success" false comes from a failed check or from a row carrying UZ13. A row
  // carrying UZ09 leaves the record successful, and with no row to choose the "HRG" member is left
  // out. The period length is written in every case, failed or not.
  const AccCase cases[] = {
      {"the first two day counts", Period("01", R"("BCSD":"1","ACSD":"1")"), true,
       R"({"Id":"E1","Success":true,"HRG":"XC11Z","Calc_CC_Days":"5"})"},
      {"basic respiratory support is the third", Period("01", R"("BRSD":"2","CCL2D":"2")"), true,
       R"({"Id":"E1","Success":true,"HRG":"XC12Z","Calc_CC_Days":"5"})"},
      {"advanced respiratory support is the fourth, not the third",
       Period("01", R"("ARSD":"2","CCL2D":"2")"), true,
       R"({"Id":"E1","Success":true,"HRG":"XC14Z","Calc_CC_Days":"5"})"},
      {"level 3 days are the tenth", Period("01", R"("CCL3D":"3")"), true,
       R"({"Id":"E1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"5"})"},
      {"level 2 days are the ninth", Period("01", R"("CCL2D":"3")"), true,
       R"({"Id":"E1","Success":true,"HRG":"XC14Z","Calc_CC_Days":"5"})"},
      {"the dominant procedure is passed over",
       Period("02", R"("Procedure":["P001"],"DGVP":"P001")"), true,
       R"({"Id":"E1","Success":true,"HRG":"XC22Z","Calc_CC_Days":"5"})"},
      {"a procedure that is not the dominant one counts", Period("02", R"("Procedure":["P001"])"),
       true, R"({"Id":"E1","Success":true,"HRG":"XC21Z","Calc_CC_Days":"5"})"},
      {"critical care grouping error", Period("90"), false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"ACC_CCUF","Message":"UZ13 - ACC )"
       R"(grouping error","Value":"90","Index":""}],"HRG":"UZ01Z","Calc_CC_Days":"5"})"},
      {"error HRG of another error code is written as it is", Period("91"), true,
       R"({"Id":"E1","Success":true,"HRG":"UZ09Z","Calc_CC_Days":"5"})"},
      {"unit function without a trigger entry writes no HRG", Period("92"), true,
       R"({"Id":"E1","Success":true,"Calc_CC_Days":"5"})"},
      {"entry without a holding candidate writes no HRG", Period("93"), true,
       R"({"Id":"E1","Success":true,"Calc_CC_Days":"5"})"},
      {"blank unit function", Period(""), false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"ACC_CCUF","Message":"is blank",)"
       R"("Value":"","Index":""}],"HRG":"UZ01Z","Calc_CC_Days":"5"})"},
      {"invalid unit function", Period("07"), false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"ACC_CCUF","Message":"is invalid",)"
       R"("Value":"07","Index":""}],"HRG":"UZ01Z","Calc_CC_Days":"5"})"},
      {"a failed check hides the table's HRG", Period("01", R"("BCSD":"12","ACSD":"1")"), false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"BCSD","Message":"is invalid",)"
       R"("Value":"12","Index":""}],"HRG":"UZ01Z","Calc_CC_Days":"5"})"},
  };
  for (const AccCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole answer is compared as text, so the order of members and the absence of one matter
    // too. A mismatch does not stop the loop; the trace names the case.
    EXPECT_EQ(plugin_.Process(AccRequest(c.episode)), c.Answer());
  }
}

TEST_F(AccGrouping, ChecksReplaceFourDayCountsAndTheListGathersAllTen) {
  // BCSD has no replacement and keeps its bad value; BRSD, ARSD, CCL2D and CCL3D go on
  // as "0", in "ACCDays" and in the plausibility tests. The host's own entry stays first.
  const std::string request =
      AccRequest(Period("01", R"("BCSD":"12","ACSD":"1","BRSD":"x","ARSD":"10","RSD":"4",)"
                              R"("NSD":"5","DSD":"6","LSD":"7","CCL2D":"-1","CCL3D":"3x",)"
                              R"("ACCDays":["9"])"),
                 R"("ExtraEpisodeItems":["ACCDays","BCSD","BRSD","ARSD","CCL2D","CCL3D"],)");
  // The eleven "ACCDays" entries are the host's "9" and then the ten counts in their fixed order.
  // Errors quote the value as sent, such as "x" for BRSD, while the item itself comes back as "0".
  // No "Flag" is written because the replaced counts add up to 0 in the plausibility tests.
  EXPECT_EQ(
      plugin_.Process(request),
      AccAnswer(false, R"({"Id":"E1","Success":false,"Errors":[)"
                       R"({"Field":"BCSD","Message":"is invalid","Value":"12","Index":""},)"
                       R"({"Field":"BRSD","Message":"is invalid","Value":"x","Index":""},)"
                       R"({"Field":"ARSD","Message":"is invalid","Value":"10","Index":""},)"
                       R"({"Field":"CCL2D","Message":"is invalid","Value":"-1","Index":""},)"
                       R"({"Field":"CCL3D","Message":"is invalid","Value":"3x","Index":""}],)"
                       R"("HRG":"UZ01Z","Calc_CC_Days":"5",)"
                       R"("ACCDays":["9","12","1","0","0","4","5","6","7","0","0"],"BCSD":"12",)"
                       R"("BRSD":"0","ARSD":"0","CCL2D":"0","CCL3D":"0"})"));
}

TEST_F(AccGrouping, AbsentUnitFunctionIsCreatedBlank) {
  // Written out by hand because Period always adds the unit function. The error equals the one for
  // a unit function sent as "", and the extra item shows the member that the host never sent.
  const std::string request =
      AccRequest(R"({"Id":"E1",)" + kFiveDays + "}", R"("ExtraEpisodeItems":["ACC_CCUF"],)");
  EXPECT_EQ(plugin_.Process(request),
            AccAnswer(false, R"({"Id":"E1","Success":false,"Errors":[{"Field":"ACC_CCUF",)"
                             R"("Message":"is blank","Value":"","Index":""}],"HRG":"UZ01Z",)"
                             R"("Calc_CC_Days":"5","ACC_CCUF":""})"));
}

// The period length and the plausibility marker, on a unit function without a trigger
// entry so that the answer holds nothing else.
TEST_F(AccGrouping, CountsThePeriodAndMarksImplausibleDayCounts) {
  // The answers differ only in the length and the marker, so a case holds just those. "Success" is
  // true throughout: an impossible or implausible period marks the record but does not fail it.
  struct Case {
    const char* name;
    std::string members;  // after "ACC_CCUF"
    const char* days;     // "Calc_CC_Days"
    const char* flag;     // "Flag", or null when not written
  };
  const auto dates = [](const char* start, const char* discharge) {
    return std::string(R"("CC_Start_Date":")") + start + R"(","CC_Discharge_Date":")" + discharge +
           "\"";
  };
  // Both end days count, so 28 February to 1 March is 2 days in 2023 and 3 in 2024. Within the
  // five days, CCL2D + CCL3D may reach 5 (2 + 3) but not 6, and ARSD + BRSD may not exceed CCL2D +
  // CCL3D (4 against 3 is marked). The twenty-digit count is a listed value, so it passes its
  // check, yet it is too large for 64 bits: the marker must not be lost to a sum that wraps round.
  const Case cases[] = {
      {"start and discharge on the same day", dates("20230903", "20230903"), "1", nullptr},
      {"end of February, common year", dates("20230228", "20230301"), "2", nullptr},
      {"end of February, leap year", dates("20240228", "20240301"), "3", nullptr},
      {"over the end of a year", dates("20231231", "20240101"), "2", nullptr},
      {"discharge before start", dates("20230310", "20230308"), "-1", "F"},
      {"30 February", dates("20230230", "20230301"), "-1", "F"},
      {"29 February of a common year", dates("20230228", "20230229"), "-1", "F"},
      {"a start date of seven characters", dates("2023041", "20230401"), "-1", "F"},
      {"a discharge date of nine characters", dates("20230401", "202304011"), "-1", "F"},
      {"a date part without digits", dates("2023AB01", "20230401"), "-1", "F"},
      {"a blank start date", dates("", "20230401"), "-1", "F"},
      {"no start date", R"("CC_Discharge_Date":"20230401")", "-1", "F"},
      {"no discharge date", R"("CC_Start_Date":"20230401")", "-1", "F"},
      {"no dates", "", "-1", "F"},
      {"level 2 and 3 days fill the period", kFiveDays + R"(,"CCL2D":"2","CCL3D":"3")", "5",
       nullptr},
      {"level 2 and 3 days exceed the period", kFiveDays + R"(,"CCL2D":"3","CCL3D":"3")", "5", "F"},
      {"respiratory days within the level 2 and 3 days",
       kFiveDays + R"(,"ARSD":"2","BRSD":"1","CCL2D":"2","CCL3D":"1")", "5", nullptr},
      {"respiratory days exceed the level 2 and 3 days though both fit",
       kFiveDays + R"(,"ARSD":"2","BRSD":"2","CCL2D":"3")", "5", "F"},
      {"respiratory days exceed the period",
       kFiveDays + R"(,"ARSD":"3","BRSD":"3","CCL2D":"3","CCL3D":"3")", "5", "F"},
      {"the other day counts are not tested", kFiveDays + R"(,"BCSD":"9","RSD":"9","LSD":"9")", "5",
       nullptr},
      {"day counts at the end of the number range",
       kFiveDays + R"(,"CCL2D":"99999999999999999999","CCL3D":"99999999999999999999")", "5", "F"},
      {"respiratory days at the end of the number range",
       kFiveDays + R"(,"ARSD":"99999999999999999999","BRSD":"99999999999999999999",)"
                   R"("CCL2D":"99999999999999999999","CCL3D":"99999999999999999999")",
       "5", "F"},
      {"a marker the host sent is never cleared", kFiveDays + R"(,"Flag":"F")", "5", "F"},
      {"nor overwritten when the counts fit", kFiveDays + R"(,"Flag":"Y")", "5", "Y"},
      {"but set when they do not", kFiveDays + R"(,"Flag":"Y","CCL3D":"6")", "5", "F"},
      {"a length the host sent is replaced", kFiveDays + R"(,"Calc_CC_Days":"9")", "5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string members = c.members.empty() ? "" : "," + c.members;
    std::string answer = std::string(R"({"Id":"E1","Success":true,"Calc_CC_Days":")") + c.days +
                         "\"" + (c.flag ? std::string(R"(,"Flag":")") + c.flag + "\"" : "") + "}";
    EXPECT_EQ(plugin_.Process(AccRequest(R"({"Id":"E1","ACC_CCUF":"92")" + members + "}")),
              AccAnswer(true, answer));
  }
}

TEST_F(AccGrouping, SpellSucceedsOnlyWhenEveryRecordGroups) {
  // CCL3D "1" lands on position 10, where LevelThree finds it and gives XC13Z; "10" is not in the
  // validation list. The good record keeps its HRG and its own "Success" even though the spell
  // fails.
  const std::string good = Period("01", R"("CCL3D":"1")");
  const std::string bad = Period("01", R"("CCL3D":"10")");
  EXPECT_EQ(plugin_.Process(AccRequest(good + "," + bad)),
            AccAnswer(false, R"({"Id":"E1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"5"},)"
                             R"({"Id":"E1","Success":false,"Errors":[{"Field":"CCL3D",)"
                             R"("Message":"is invalid","Value":"10","Index":""}],)"
                             R"("HRG":"UZ01Z","Calc_CC_Days":"5"})"));
  // Both records are "E1": a repeated identifier is no error in this mode, unlike in the admitted
  // care mode.
  EXPECT_EQ(plugin_.Process(AccRequest(good + "," + good)),
            AccAnswer(true, R"({"Id":"E1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"5"},)"
                            R"({"Id":"E1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"5"})"));
}

TEST_F(AccGrouping, SpellWithoutRecordsSucceeds) {
  // With no record to fail, the spell succeeds with an empty "Episodes" array. The same request to
  // a mode that is not initialised is answered with errors.
  EXPECT_EQ(plugin_.Process(AccRequest("")), AccAnswer(true, ""));
}

}  // namespace
}  // namespace grouper::testing
