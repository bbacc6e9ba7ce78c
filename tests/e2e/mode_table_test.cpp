// The mode table of a prepared plug-in as a host sees it: how a request's "Group" finds
// its mode, and a preparation in which one mode cannot initialise.
#include <gtest/gtest.h>

#include <string>

#include "renal_fixture.h"
#include "support/FixtureData.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

const std::string kEpisode = R"({"Id":"E1","RenalMod":"PD","RenalSite":"HOSP","Age":"70"})";

std::string RequestFor(const std::string& group) {
  return R"({"Group":")" + group + R"(","Spell":{"Id":"S1","Episodes":[)" + kEpisode + "]}}";
}

TEST(ModeTable, GroupNamesMatchExactly) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData data(RenalFiles());
  plugin.prepare(data.folder().c_str());
  const std::string grouped = RenalAnswer(true, R"({"Id":"E1","Success":true,"HRG":"LE03B"})");
  const std::string unknown =
      R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"Unknown grouping method, )"
      R"(please use APC/ACC/PCC/NAC/EM/NCC/RENAL","Value":"","Index":"","Section":"episode"}],)"
      R"("Episodes":[{"Id":"E1","Success":false}]})";
  struct Case {
    const char* group;
    bool found;
  };
  // The message names "RENAL", but the renal mode is registered as "NRD" only.
  const Case cases[] = {{"NRD", true},   {"RENAL", false}, {"nrd", false}, {"Nrd", false},
                        {"NRD ", false}, {" NRD", false},  {"NR", false},  {"NRDX", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    EXPECT_EQ(plugin.Process(RequestFor(c.group)), c.found ? grouped : unknown);
  }
}

TEST(ModeTable, ModesAfterOneThatFailsAreStillInitialised) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  // Without the renal trigger table "NRD" cannot initialise; "PCC" comes after it in
  // name order and must be initialised all the same.
  FixtureData broken(
      SampleFiles({{"TriggerAndRulesToHrg.csv",
                    WithoutLines(SampleFile("TriggerAndRulesToHrg.csv"), "Renal,")}}));
  EXPECT_FALSE(plugin.prepare(broken.folder().c_str()));
  const std::string schema = plugin.Schema();
  const std::string pccFields =
      R"({"Name":"PCC_CCUF","Type":"string","required":"true","default":"04",)"
      R"("persistOnCopy":"true"})";
  EXPECT_NE(schema.find(pccFields), std::string::npos) << schema;
}

}  // namespace
}  // namespace grouper::testing
