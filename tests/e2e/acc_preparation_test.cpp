// The adult critical care mode across preparations: each table, field, list and validation
// list it looks up, taken out of its data in turn, is named in the preparation error, and
// the mode then answers as not initialised instead of grouping unchecked records.
#include <gtest/gtest.h>

#include <string>

#include "acc_fixture.h"
#include "support/FixtureData.h"
#include "support/MissingLookups.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

const std::string kEpisode =
    R"({"Id":"E1","ACC_CCUF":"01","CC_Start_Date":"20230401","CC_Discharge_Date":"20230402",)"
    R"("CCL3D":"2"})";
// CCL3D "2" is the tenth count, so LevelThree gives XC13Z. 1 and 2 April make 2 days, which the 2
// level 3 days just fill, so no "Flag" is written.
const std::string kGrouped =
    AccAnswer(true, R"({"Id":"E1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"2"})");

TEST(AccPreparation, EachMissingLookupIsNamed) {
  // Each case swaps one file for the text given and expects the error beside it. Losing ACCDays
  // yields ten problems joined by "; ", one for each day count that uses the list. The trigger
  // cases keep apart a table that is not there (only ACC2 rows, or no rows) and a table that is
  // there but lacks the field ACC_CCUF.
  const MissingLookup cases[] = {
      {"ValidationLists.csv", WithoutLines(kAccValidationLists, "ACC_CCUF,"),
       "ACC: no validation list ACC_CCUF for the field ACC_CCUF"},
      {"ValidationLists.csv", WithoutLines(kAccValidationLists, "ACCDays,"),
       "ACC: no validation list ACCDays for the field BCSD; "
       "ACC: no validation list ACCDays for the field ACSD; "
       "ACC: no validation list ACCDays for the field BRSD; "
       "ACC: no validation list ACCDays for the field ARSD; "
       "ACC: no validation list ACCDays for the field RSD; "
       "ACC: no validation list ACCDays for the field NSD; "
       "ACC: no validation list ACCDays for the field DSD; "
       "ACC: no validation list ACCDays for the field LSD; "
       "ACC: no validation list ACCDays for the field CCL2D; "
       "ACC: no validation list ACCDays for the field CCL3D"},
      {"Lists.csv", WithoutLines(kAccLists, "Approach,"), "ACC: no list Approach"},
      {"Lists.csv", WithoutLines(kAccLists, "Site,"), "ACC: no list Site"},
      {"TriggerAndRulesToHrg.csv", "Header\nACC2,ACC_CCUF,01,Always,XC14Z,,Always,\n",
       "ACC: no trigger table ACC1"},
      {"TriggerAndRulesToHrg.csv", "Header\nACC1,PCC_CCUF,01,Always,XC14Z,,Always,\n",
       "ACC: the trigger table ACC1 has no field ACC_CCUF"},
      {"TriggerAndRulesToHrg.csv", "Header\n", "ACC: no trigger table ACC1"},
  };
  // The lambda swaps the case's file into an otherwise full set. Each of the two pairs is a
  // request with its answer: first for a failed preparation, then for the good data.
  ExpectEachMissingLookupNamedAfterAGoodOne(
      "ACC", cases, [](const FixtureFiles& file) { return AccFiles(file); }, AccFiles(),
      {AccRequest(kEpisode), kAccNotInitialised}, {AccRequest(kEpisode), kGrouped});
}

TEST(AccPreparation, NotInitialisedModeGroupsNothingEvenWithoutRecords) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData empty(CompleteFiles({}));
  EXPECT_FALSE(plugin.prepare(empty.folder().c_str()));
  EXPECT_EQ(plugin.Process(AccRequest(kEpisode)), kAccNotInitialised);
  // An initialised mode answers this request with success, so the errors must come from the state
  // of the mode and not from its records.
  EXPECT_EQ(plugin.Process(AccRequest("")),
            R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"ACC Processor has not )"
            R"(been initalised","Value":"","Index":"","Section":"episode"},{"Field":"PLUGIN",)"
            R"("Message":"Internal grouping processor error","Value":"","Index":"",)"
            R"("Section":"episode"}],"Episodes":[]})");
}

}  // namespace
}  // namespace grouper::testing
