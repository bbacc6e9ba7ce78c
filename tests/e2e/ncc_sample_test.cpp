// The neonatal critical care mode "NCC" over the project's sample data, as the build
// enciphers it: one request for each outcome the sample's neonatal rows lead to, the codes
// added to a day and the weight band.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "pcc_fixture.h"
#include "support/DecimalCommaLocale.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"
#include "support/SampleModeTest.h"

namespace grouper::testing {
namespace {

// Shows what the mode derives on a day besides its HRG.
constexpr std::string_view kShowDerived =
    R"("ExtraEpisodeItems":["CCAC","PerWtBand","GroupingMethodFlag"],)";

// Like the outpatient fixture, this compares complete answers, but the request's Success stays
// true in every test here, even when a day fails. A day's own Success and Errors are therefore
// what tell a failure apart.
class NCCSample : public SampleModeTest {
 protected:
  NCCSample() : SampleModeTest("NCC") {}

  // Derived items are requested by default, because the codes and weight band explain the HRG.
  // Pass "" for the plain answer, or another list ending in a comma to see other items. The
  // default view refers to a constant literal, so it stays valid for every call.
  std::string Group(std::string_view days, std::string_view extras = kShowDerived) const {
    return plugin_.Process(DayRequest("NCC", "N1", days, extras));
  }
};

// A day on unit 13 before the discharge day, with `members` added.
std::string Day(std::string_view members) {
  // The day falls before the discharge date and the discharge method is 1, so the rule that adds
  // 01 for a death cannot apply. Cases about a death or another unit write out the whole object
  // instead. `members` must not be empty, since the text before it ends in a comma.
  return std::string(R"({"Id":"1","CCDate":"20230714","DISDATE":"20230802","NCC_CCUF":"13",)") +
         R"("DISMETH":"1",)" + std::string(members) + "}";
}

// There is no field for the request's outcome, unlike in the outpatient table, because the loops
// expect true for every row.
struct DayCase {
  const char* name;
  std::string day;     // the day object sent
  const char* answer;  // the day object expected
};

// Codes are appended after those sent, in a fixed order: 99 if the day has none, 09 for
// immaturity, then 01 for care with a carer on unit 13 or a death on the discharge day. The HRG
// comes from the completed list, so 03 alone gives XA03Z on unit 14 but XA01Z on unit 13, where 01
// joins it. The request asks for GroupingMethodFlag, yet no row expects it: a day that succeeds
// has none. Code 07 shows that a day can also succeed without an HRG member.
TEST_F(NCCSample, GroupsADayByItsCompletedActivityCodes) {
  const DayCase cases[] = {
      {"a preterm baby gets 09 after its own code",
       Day(R"("Age_days":"2","GestLen":"30","PerWt":"1.250","CCAC":["01"])"),
       R"({"Id":"1","Success":true,"HRG":"XA01Z","CCAC":["01","09"],"PerWtBand":"0001_2000"})"},
      {"a day without codes gets 99, whose rank of 0 dominates",
       Day(R"("Age_days":"5","GestLen":"36","PerWt":"2.600","CCAC":[])"),
       R"({"Id":"1","Success":true,"HRG":"XA05Z","CCAC":["99"],"PerWtBand":"2001_9999"})"},
      {"99 and then 09 on a day without codes",
       Day(R"("Age_days":"10","GestLen":"33","PerWt":"1.900")"),
       R"({"Id":"1","Success":true,"HRG":"XA03Z","CCAC":["99","09"],"PerWtBand":"0001_2000"})"},
      {"special care with a carer on unit 13 adds 01",
       Day(R"("Age_days":"12","GestLen":"35","PerWt":"2.250","CCAC":["03"])"),
       R"({"Id":"1","Success":true,"HRG":"XA01Z","CCAC":["03","01"],"PerWtBand":"2001_9999"})"},
      {"special care with a carer on another unit adds nothing",
       R"({"Id":"1","CCDate":"20230714","DISDATE":"20230802","NCC_CCUF":"14","DISMETH":"1",)"
       R"("Age_days":"12","GestLen":"35","PerWt":"2.250","CCAC":["03"]})",
       R"({"Id":"1","Success":true,"HRG":"XA03Z","CCAC":["03"],"PerWtBand":"2001_9999"})"},
      {"a death on the day adds 01 after 09",
       R"({"Id":"1","CCDate":"20231201","DISDATE":"20231201","NCC_CCUF":"13","DISMETH":"4",)"
       R"("Age_days":"4","GestLen":"26","PerWt":"0.850","CCAC":["02"]})",
       R"({"Id":"1","Success":true,"HRG":"XA01Z","CCAC":["02","09","01"],)"
       R"("PerWtBand":"0001_2000"})"},
      {"all three additions in their order",
       R"({"Id":"1","CCDate":"20231201","DISDATE":"20231201","NCC_CCUF":"13","DISMETH":"4",)"
       R"("Age_days":"1","GestLen":"29","PerWt":"1.100"})",
       R"({"Id":"1","Success":true,"HRG":"XA01Z","CCAC":["99","09","01"],)"
       R"("PerWtBand":"0001_2000"})"},
      {"a death on a day before the discharge day adds nothing",
       R"({"Id":"1","CCDate":"20231130","DISDATE":"20231201","NCC_CCUF":"13","DISMETH":"4",)"
       R"("Age_days":"4","GestLen":"40","PerWt":"3.850","CCAC":["02"]})",
       R"({"Id":"1","Success":true,"HRG":"XA02Z","CCAC":["02"],"PerWtBand":"2001_9999"})"},
      {"codes without a rank give no HRG and no error",
       Day(R"("Age_days":"5","GestLen":"40","PerWt":"3.000","CCAC":["07"])"),
       R"({"Id":"1","Success":true,"CCAC":["07"],"PerWtBand":"2001_9999"})"},
      {"a weight band sent by the host stays and the weight is not used",
       Day(R"("Age_days":"1","GestLen":"36","PerWt":"3.000","PerWtBand":"0001_2000",)"
           R"("CCAC":["05"])"),
       R"({"Id":"1","Success":true,"HRG":"XA03Z","CCAC":["05","09"],"PerWtBand":"0001_2000"})"},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Group(c.day), DayAnswer(true, "N1", c.answer));
  }
}

TEST_F(NCCSample, ImmaturityByGestationAgeAndWeightBand) {
  struct Case {
    const char* gestation;
    const char* age;
    const char* weight;
    // Only a fragment: the loop puts the Id and Success in front and the closing brace behind.
    const char* answer;  // the day's HRG and codes
  };
  // 05 ranks below 09; 09 gives XA03Z for the low weight band and XA04Z otherwise.
  const Case cases[] = {
      {"33", "30", "2.500", R"("HRG":"XA04Z","CCAC":["05","09"])"},
      {"34", "7", "2.500", R"("HRG":"XA04Z","CCAC":["05","09"])"},
      {"34", "8", "2.500", R"("HRG":"XA05Z","CCAC":["05"])"},
      {"35", "2", "2.500", R"("HRG":"XA04Z","CCAC":["05","09"])"},
      {"35", "3", "2.500", R"("HRG":"XA05Z","CCAC":["05"])"},
      {"36", "1", "1.500", R"("HRG":"XA03Z","CCAC":["05","09"])"},
      {"36", "1", "2", R"("HRG":"XA03Z","CCAC":["05","09"])"},
      {"36", "1", "2.500", R"("HRG":"XA05Z","CCAC":["05"])"},
      {"36", "3", "1.500", R"("HRG":"XA05Z","CCAC":["05"])"},
  };
  // The answer requests CCAC alone, so the weight band shows only through its effect on the codes
  // and the HRG.
  for (const Case& c : cases) {
    const std::string members = std::string(R"("Age_days":")") + c.age + R"(","GestLen":")" +
                                c.gestation + R"(","PerWt":")" + c.weight + R"(","CCAC":["05"])";
    SCOPED_TRACE(members);
    EXPECT_EQ(Group(Day(members), R"("ExtraEpisodeItems":["CCAC"],)"),
              DayAnswer(true, "N1", std::string(R"({"Id":"1","Success":true,)") + c.answer + "}"));
  }
}

// A failing day gets UZ01Z and flag U, and keeps the codes it was sent. A weight that cannot be
// banded is copied unchanged into PerWtBand, but the error names PerWt, the field the host filled
// in. Errors follow the order of the checks, not of the request: CCAC comes before NCC_CCUF in the
// last row. That row also gets no 09 despite gestation 30 at age 2, whereas the day with code 52
// does get it. Its date, 20230431, has the right shape but does not exist.
TEST_F(NCCSample, DayErrorsShowOnTheDayWhileTheRequestSucceeds) {
  const DayCase cases[] = {
      {"intensive care on a special care unit",
       R"({"Id":"1","CCDate":"20230520","DISDATE":"20230522","NCC_CCUF":"15","DISMETH":"1",)"
       R"("Age_days":"1","GestLen":"37","PerWt":"3.100","CCAC":["05","01"]})",
       R"({"Id":"1","Success":false,"Errors":[{"Field":"CCAC","Message":"UZ11 - Neonatal )"
       R"(Critical Care Error","Value":"01","Index":"1"}],"HRG":"UZ01Z","CCAC":["05","01"],)"
       R"("PerWtBand":"2001_9999","GroupingMethodFlag":"U","Age_days":"1","GestLen":"37"})"},
      {"a paediatric code on a neonatal day",
       Day(R"("Age_days":"40","GestLen":"28","PerWt":"1.800","CCAC":["52"])"),
       R"({"Id":"1","Success":false,"Errors":[{"Field":"CCAC","Message":"UZ21 - CCAC )"
       R"(Inappropriate for NCC","Value":"52","Index":"0"}],"HRG":"UZ01Z","CCAC":["52","09"],)"
       R"("PerWtBand":"0001_2000","GroupingMethodFlag":"U","Age_days":"40","GestLen":"28"})"},
      {"a weight of 10 is kept as its band and reported against the weight",
       Day(R"("Age_days":"2","GestLen":"39","PerWt":"10","CCAC":["05"])"),
       R"({"Id":"1","Success":false,"Errors":[{"Field":"PerWt","Message":"is invalid",)"
       R"("Value":"10","Index":""}],"HRG":"UZ01Z","CCAC":["05"],"PerWtBand":"10",)"
       R"("GroupingMethodFlag":"U","Age_days":"2","GestLen":"39"})"},
      {"a weight of four decimals fails the format and is kept",
       Day(R"("Age_days":"2","GestLen":"39","PerWt":"1.2345","CCAC":["05"])"),
       R"({"Id":"1","Success":false,"Errors":[{"Field":"PerWt","Message":"is invalid",)"
       R"("Value":"1.2345","Index":""}],"HRG":"UZ01Z","CCAC":["05"],"PerWtBand":"1.2345",)"
       R"("GroupingMethodFlag":"U","Age_days":"2","GestLen":"39"})"},
      {"a weight written with a decimal comma",
       Day(R"("Age_days":"2","GestLen":"39","PerWt":"2,5","CCAC":["05"])"),
       R"({"Id":"1","Success":false,"Errors":[{"Field":"PerWt","Message":"is invalid",)"
       R"("Value":"2,5","Index":""}],"HRG":"UZ01Z","CCAC":["05"],"PerWtBand":"2,5",)"
       R"("GroupingMethodFlag":"U","Age_days":"2","GestLen":"39"})"},
      {"no weight, a blank weight band of the host's",
       Day(R"("Age_days":"2","GestLen":"39","PerWtBand":"","CCAC":["05"])"),
       R"({"Id":"1","Success":false,"Errors":[{"Field":"PerWt","Message":"is blank",)"
       R"("Value":"","Index":""}],"HRG":"UZ01Z","CCAC":["05"],"PerWtBand":"",)"
       R"("GroupingMethodFlag":"U","Age_days":"2","GestLen":"39"})"},
      {"invalid age and gestation are replaced by 0; nothing is added",
       Day(R"("Age_days":"abc","GestLen":"x","PerWt":"1.000","CCAC":["05"])"),
       R"({"Id":"1","Success":false,"Errors":[{"Field":"Age_days","Message":"is invalid",)"
       R"("Value":"abc","Index":""},{"Field":"GestLen","Message":"is invalid","Value":"x",)"
       R"("Index":""}],"HRG":"UZ01Z","CCAC":["05"],"PerWtBand":"0001_2000",)"
       R"("GroupingMethodFlag":"U","Age_days":"0","GestLen":"0"})"},
      {"dates, discharge method and unit in the order they are checked",
       R"({"Id":"1","CCDate":"20230431","NCC_CCUF":"12","Age_days":"2","GestLen":"30",)"
       R"("PerWt":"1.000","CCAC":["01","XX"]})",
       R"({"Id":"1","Success":false,"Errors":[{"Field":"CCDate","Message":"is invalid",)"
       R"("Value":"20230431","Index":""},{"Field":"DISDATE","Message":"is blank","Value":"",)"
       R"("Index":""},{"Field":"DISMETH","Message":"is blank","Value":"","Index":""},)"
       R"({"Field":"CCAC","Message":"is invalid","Value":"XX","Index":"1"},)"
       R"({"Field":"NCC_CCUF","Message":"is invalid","Value":"12","Index":""}],)"
       R"("HRG":"UZ01Z","CCAC":["01","XX"],"PerWtBand":"0001_2000","GroupingMethodFlag":"U",)"
       R"("Age_days":"2","GestLen":"30"})"},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Age_days and GestLen are requested here because their replacement by 0 is visible nowhere
    // else; the errors still quote the values received, abc and x.
    EXPECT_EQ(Group(c.day, R"("ExtraEpisodeItems":["CCAC","PerWtBand","GroupingMethodFlag",)"
                           R"("Age_days","GestLen"],)"),
              DayAnswer(true, "N1", c.answer));
  }
}

// The refused day stands between two good ones that differ only in age. If codes, errors or the
// UZ01Z result were carried over from one day to the next, the third day would no longer match the
// first.
TEST_F(NCCSample, DaysAreGroupedEachOnItsOwnData) {
  const std::string days =
      Day(R"("Age_days":"2","GestLen":"30","PerWt":"1.250","CCAC":["02"])") + "," +
      Day(R"("Age_days":"3","GestLen":"30","PerWt":"1.250","CCAC":["52"])") + "," +
      Day(R"("Age_days":"4","GestLen":"30","PerWt":"1.250","CCAC":["02"])");
  EXPECT_EQ(Group(days, ""),
            DayAnswer(true, "N1",
                      R"({"Id":"1","Success":true,"HRG":"XA02Z"},)"
                      R"({"Id":"1","Success":false,"Errors":[{"Field":"CCAC","Message":"UZ21 - )"
                      R"(CCAC Inappropriate for NCC","Value":"52","Index":"0"}],"HRG":"UZ01Z"},)"
                      R"({"Id":"1","Success":true,"HRG":"XA02Z"})"));
}

// A request without days is a success with an empty list, the opposite of the outpatient mode,
// because here no outcome of a day ever decides the request's Success.
TEST_F(NCCSample, RequestWithoutDaysSucceeds) {
  EXPECT_EQ(Group("", ""), DayAnswer(true, "N1", ""));
}

// The plug-in runs inside the host's process, so number parsing that follows the process locale
// would stop at the point in "2.5". The expected band 2001_9999 and the absence of 09 both depend
// on reading the whole number.
TEST_F(NCCSample, WeightReadsTheSameInAHostWhoseLocaleWritesDecimalCommas) {
  // A named object, so that it lives until the end of the test and covers the call to Group.
  DecimalCommaLocale locale;
  // Without such a locale the comparison would pass and prove nothing, so the test reports itself
  // as skipped; GTEST_SKIP also returns from the test body here.
  if (!locale.active()) {
    GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/install-deps.sh "
                    "installs de_DE.UTF-8)";
  }
  // Read in that locale's way, 2.5 would be 2 and in the low band, adding 09 at age 1.
  EXPECT_EQ(Group(Day(R"("Age_days":"1","GestLen":"38","PerWt":"2.5","CCAC":["05"])")),
            DayAnswer(true, "N1",
                      R"({"Id":"1","Success":true,"HRG":"XA05Z","CCAC":["05"],)"
                      R"("PerWtBand":"2001_9999"})"))
      << locale.name();
}

}  // namespace
}  // namespace grouper::testing
