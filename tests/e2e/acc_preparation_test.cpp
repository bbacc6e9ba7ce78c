// The adult critical care mode across preparations: each table, field, list and validation
// list it looks up, taken out of its data in turn, is named in the preparation error, and
// the mode then answers as not initialised instead of grouping unchecked records.
#include <gtest/gtest.h>

#include <string>

#include "acc_fixture.h"
#include "support/FixtureData.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

const std::string kEpisode =
    R"({"Id":"E1","ACC_CCUF":"01","CC_Start_Date":"20230401","CC_Discharge_Date":"20230402",)"
    R"("CCL3D":"2"})";
const std::string kGrouped =
    AccAnswer(true, R"({"Id":"E1","Success":true,"HRG":"XC13Z","Calc_CC_Days":"2"})");

TEST(AccPreparation, EachMissingLookupIsNamed) {
  struct Case {
    const char* file;
    std::string text;
    const char* problems;
  };
  const Case cases[] = {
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
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData good(AccFiles());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problems);
    // What a successful preparation kept is dropped by the one that fails.
    plugin.prepare(good.folder().c_str());
    ASSERT_EQ(plugin.Process(AccRequest(kEpisode)), kGrouped);
    FixtureData broken(AccFiles({{c.file, c.text}}));
    EXPECT_FALSE(plugin.prepare(broken.folder().c_str()));
    EXPECT_EQ(ModeProblems(plugin.lastPrepareError(), "ACC"), c.problems)
        << plugin.lastPrepareError();
    EXPECT_EQ(plugin.Process(AccRequest(kEpisode)), kAccNotInitialised);
  }
  // Other modes may find too little in this small data; this mode has all it needs.
  plugin.prepare(good.folder().c_str());
  EXPECT_EQ(ModeProblems(plugin.lastPrepareError(), "ACC"), "");
  EXPECT_EQ(plugin.Process(AccRequest(kEpisode)), kGrouped);
}

TEST(AccPreparation, NotInitialisedModeGroupsNothingEvenWithoutRecords) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData empty(CompleteFiles({}));
  EXPECT_FALSE(plugin.prepare(empty.folder().c_str()));
  EXPECT_EQ(plugin.Process(AccRequest(kEpisode)), kAccNotInitialised);
  EXPECT_EQ(plugin.Process(AccRequest("")),
            R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"ACC Processor has not )"
            R"(been initalised","Value":"","Index":"","Section":"episode"},{"Field":"PLUGIN",)"
            R"("Message":"Internal grouping processor error","Value":"","Index":"",)"
            R"("Section":"episode"}],"Episodes":[]})");
}

}  // namespace
}  // namespace grouper::testing
