// Behaviours of the paediatric critical care HRG step over small enciphered reference data:
// what the gate items say to the rules, the refinement and the long-term runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/pcc/PCCHrgStep.h"
#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"

namespace grouper {
namespace {

using testing::ItemText;
using testing::LoadedFixture;

// Ranks: 07 and 10 5, 20 3, ER 2, 52 1, 00 0, NG -1.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Site,Z1,1\n"
    "PCCHier,07,5\n"
    "PCCHier,10,5\n"
    "PCCHier,20,3\n"
    "PCCHier,ER,2\n"
    "PCCHier,52,1\n"
    "PCCHier,00,0\n"
    "PCCHier,NG,-1\n"
    "Cardiac,E851,1\n";

// NextIsCardiac: the procedure right after the gate position is E851. Never: holds for no
// day here.
constexpr const char* kRules =
    "Always,True,CCAC,1,1,0,Cardiac\n"
    "NextIsCardiac,NextDataItemInList,Procedure,1,99,0,Cardiac\n"
    "Never,DataItemInList,CCAC,1,1,0,Cardiac\n";

constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "PCC1,CCAC,07,NextIsCardiac,XB03A,,Always,\n"
    "PCC1,CCAC,07,Always,XB03Z,,Always,\n"
    "PCC1,CCAC,10,Always,XB04Z,,Always,\n"
    "PCC1,CCAC,20,Always,XB02Z,,Always,\n"
    "PCC1,CCAC,ER,Always,XB09Z,,Always,UZ09\n"
    "PCC1,CCAC,52,Always,XB06Z,,Always,\n"
    "PCC2,HRG6,XB04,Always,XB04B,,Always,\n"
    "PCC2,HRG6,XB02,Never,XB02A,,Always,\n";

class PCCHrgStepTest : public testing::PreparedStepTest {
 protected:
  PCCHrgStepTest()
      : PreparedStepTest({{"Lists.csv", kLists},
                          {"RuleDefs.csv", kRules},
                          {"TriggerAndRulesToHrg.csv", kTriggers}}) {
    EXPECT_TRUE(step_.Initialise(&evaluator_, loaded_.data(), status_)) << status_.Text();
  }

  static DataRecord Day(const ItemList& codes, const ItemList& procedures = {}) {
    DataRecord record;
    record.List("CCAC") = codes;
    record.List("Procedure") = procedures;
    return record;
  }

  PCCHrgStep step_;
};

TEST_F(PCCHrgStepTest, FirstCodeOfTheHighestRankAboveZeroDominates) {
  struct Case {
    const char* name;
    ItemList codes;
    std::optional<std::string> dominant;
    std::optional<std::string> position;
    std::optional<std::string> hrg;
  };
  const Case cases[] = {
      {"higher rank later", {"20", "07"}, "07", "1", "XB03Z"},
      {"equal ranks: the first", {"20", "10", "07"}, "10", "1", "XB04B"},
      {"blanked and unranked codes passed over", {"", "77", "20"}, "20", "2", "XB02Z"},
      {"rank 0 never dominates", {"00"}, std::nullopt, std::nullopt, std::nullopt},
      {"negative rank never dominates", {"NG", "00"}, std::nullopt, std::nullopt, std::nullopt},
      {"no codes", {}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord day = Day(c.codes);
    LongTermRuns runs{3, 4};
    const StepOutcome outcome = step_.Run(day, runs);
    EXPECT_EQ(outcome == StepOutcome::kNotRun, !c.dominant.has_value());
    EXPECT_EQ(ItemText(day, "DomCC"), c.dominant);
    EXPECT_EQ(ItemText(day, "GateTriggerPos"), c.position);
    EXPECT_EQ(ItemText(day, "HRG"), c.hrg);
    if (!c.dominant) {
      // A day without a dominant code leaves the runs as they were.
      EXPECT_EQ(runs.code52, 3);
      EXPECT_EQ(runs.code53, 4);
    }
  }
}

TEST_F(PCCHrgStepTest, GateNamesTheProceduresWithThePositionOfTheActivityCode) {
  // The dominant code sits at position 1 of "CCAC"; a rule on the procedure after the gate
  // reads "Procedure" after position 1, whatever the procedures' own order means.
  DataRecord after = Day({"20", "07"}, {"A01", "B01", "E851"});
  LongTermRuns runs;
  EXPECT_EQ(step_.Run(after, runs), StepOutcome::kMatched);
  EXPECT_EQ(ItemText(after, "GateTriggerField"), "Procedure");
  EXPECT_EQ(ItemText(after, "GateTriggerPos"), "1");
  EXPECT_EQ(ItemText(after, "HRG"), "XB03A");

  DataRecord before = Day({"20", "07"}, {"A01", "E851", "B01"});
  step_.Run(before, runs);
  EXPECT_EQ(ItemText(before, "HRG"), "XB03Z");
}

TEST_F(PCCHrgStepTest, CandidateErrorCodeIsKeptAndTheHrgStays) {
  DataRecord day = Day({"ER"});
  LongTermRuns runs;
  step_.Run(day, runs);
  EXPECT_EQ(ItemText(day, "HRG"), "XB09Z");
  EXPECT_EQ(ItemText(day, "HRG_ERROR"), "UZ09");
  EXPECT_TRUE(day.errors().empty());
  // A refinement entry whose rule does not hold leaves the first HRG.
  DataRecord refined = Day({"20"});
  step_.Run(refined, runs);
  EXPECT_EQ(ItemText(refined, "HRG"), "XB02Z");
  EXPECT_EQ(ItemText(refined, "HRG_ERROR"), std::nullopt);
}

TEST_F(PCCHrgStepTest, RecodedCodeWithoutAnEntryKeepsTheLongTermHrg) {
  // "57" has no rank here: past 90 days the code is recoded, no code dominates any more,
  // and the day keeps what its first search found.
  LongTermRuns runs{90, 0};
  DataRecord day = Day({"52"});
  step_.Run(day, runs);
  EXPECT_EQ(runs.code52, 91);
  EXPECT_EQ(day.List("CCAC"), (ItemList{"57"}));
  EXPECT_EQ(ItemText(day, "HRG"), "XB06Z");
  EXPECT_EQ(ItemText(day, "DomCC"), "52");
  // The next long-term day counts on; another day ends both runs.
  DataRecord next = Day({"52"});
  step_.Run(next, runs);
  EXPECT_EQ(runs.code52, 92);
  DataRecord other = Day({"10"});
  runs.code53 = 5;
  step_.Run(other, runs);
  EXPECT_EQ(runs.code52, 0);
  EXPECT_EQ(runs.code53, 0);
}

TEST(PCCHrgStepPreparation, NamesWhatIsMissingAndForgetsEarlierTables) {
  LoadedFixture good(
      {{"Lists.csv", kLists}, {"RuleDefs.csv", kRules}, {"TriggerAndRulesToHrg.csv", kTriggers}});
  LoadedFixture empty({{"Lists.csv", "Approach,Y1,1\nSite,Z1,1\n"}});
  ASSERT_TRUE(good.loaded());
  ASSERT_TRUE(empty.loaded());
  RuleEvaluator evaluator;
  ASSERT_TRUE(evaluator.Prepare(good.data()));
  PCCHrgStep step;
  PrepareStatus status;
  ASSERT_TRUE(step.Initialise(&evaluator, good.data(), status));
  EXPECT_FALSE(step.Initialise(&evaluator, empty.data(), status));
  EXPECT_EQ(status.Text(), "no list PCCHier; no trigger table PCC1; no trigger table PCC2");
  DataRecord day;
  day.List("CCAC") = {"07"};
  LongTermRuns runs;
  EXPECT_EQ(step.Run(day, runs), StepOutcome::kNotRun);
  EXPECT_EQ(day.FindItem("HRG"), nullptr);
  PrepareStatus noEvaluator;
  EXPECT_FALSE(step.Initialise(nullptr, good.data(), noEvaluator));
  EXPECT_EQ(noEvaluator.Text(), "the paediatric critical care step has no rule evaluator");
}

}  // namespace
}  // namespace grouper
