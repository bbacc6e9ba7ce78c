// Behaviours of the neonatal critical care HRG step over small enciphered reference data:
// the dominant code, the gate items, and which candidate error codes become errors.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/ncc/NCCHrgStep.h"
#include "records/DataRecord.h"
#include "records/MessageTable.h"
#include "rules/RuleEvaluator.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"

namespace grouper {
namespace {

using testing::ItemText;
using testing::LoadedFixture;

// Ranks: 01 and 02 5, E1, E2 and E3 4, 99 0, NG -1.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Site,Z1,1\n"
    "NCCHier,01,5\n"
    "NCCHier,02,5\n"
    "NCCHier,E1,4\n"
    "NCCHier,E2,4\n"
    "NCCHier,E3,4\n"
    "NCCHier,99,0\n"
    "NCCHier,NG,-1\n"
    "Codes,01,1\n";

// The rule "Always" is of kind True and holds whatever the day contains. The 99 day still reaches
// its HRG, although the list Codes named here holds only 01.
constexpr const char* kRules = "Always,True,CCAC,1,1,0,Codes\n";

// A row is picked by the dominant code in Value. The E2 row pairs HRG XA21Z with error UZ21 on
// purpose, so a test can tell whether the error follows the Error column or the HRG. NG has a rank
// but no row.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "NCC1,CCAC,01,Always,XA01Z,,Always,\n"
    "NCC1,CCAC,02,Always,XA02Z,,Always,\n"
    "NCC1,CCAC,E1,Always,UZ11Z,,Always,UZ11\n"
    "NCC1,CCAC,E2,Always,XA21Z,,Always,UZ21\n"
    "NCC1,CCAC,E3,Always,UZ09Z,,Always,UZ09\n"
    "NCC1,CCAC,99,Always,XA05Z,,Always,\n";

class NCCHrgStepTest : public testing::PreparedStepTest {
 protected:
  NCCHrgStepTest()
      : PreparedStepTest({{"Lists.csv", kLists},
                          {"RuleDefs.csv", kRules},
                          {"TriggerAndRulesToHrg.csv", kTriggers}}) {
    // The tables are loaded by the base constructor, which runs first. A constructor cannot use
    // ASSERT, which returns from the function, so a failed preparation is recorded and the test
    // body still runs.
    EXPECT_TRUE(step_.Initialise(&evaluator_, loaded_.data(), status_)) << status_.Text();
  }

  static DataRecord Day(const ItemList& codes) {
    DataRecord record;
    record.List("CCAC") = codes;
    return record;
  }

  NCCHrgStep step_;
};

// Positions count from 0 and include codes that are passed over. In {"99", "02", "01"} the ranks
// are 0, 5, 5, so the first 5 wins at position 1. In {"", "77", "99"} the first two have no rank
// and 99 wins at position 2.
TEST_F(NCCHrgStepTest, FirstCodeOfTheHighestRankDominatesAndRankZeroCounts) {
  struct Case {
    const char* name;
    ItemList codes;
    std::optional<std::string> dominant;
    std::optional<std::string> position;
    std::optional<std::string> hrg;
  };
  const Case cases[] = {
      {"equal ranks: the first", {"99", "02", "01"}, "02", "1", "XA02Z"},
      {"rank 0 dominates alone", {"", "77", "99"}, "99", "2", "XA05Z"},
      {"negative rank never", {"NG"}, std::nullopt, std::nullopt, std::nullopt},
      {"no ranked code", {"77"}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord day = Day(c.codes);
    // Both sides are booleans: the step must report kNotRun exactly when no dominant code is
    // expected.
    EXPECT_EQ(step_.Run(day) == StepOutcome::kNotRun, !c.dominant.has_value());
    EXPECT_EQ(ItemText(day, "DomCC"), c.dominant);
    EXPECT_EQ(ItemText(day, "GateTriggerPos"), c.position);
    EXPECT_EQ(ItemText(day, "GateTriggerField"),
              c.dominant ? std::optional<std::string>("CCAC") : std::nullopt);
    EXPECT_EQ(ItemText(day, "HRG"), c.hrg);
    EXPECT_TRUE(day.errors().empty());
  }
}

TEST_F(NCCHrgStepTest, TwoErrorCodesBecomeErrorsOnTheDominantCode) {
  struct Case {
    const char* code;
    const char* hrg;
    std::optional<MessageCode> error;
    std::optional<std::string> hrgError;
  };
  const Case cases[] = {
      {"E1", "UZ11Z", MessageCode::kUZ11NeonatalCriticalCareError, std::nullopt},
      // The error comes with the candidate's error code, whatever its HRG.
      {"E2", "XA21Z", MessageCode::kUZ21CcacInappropriateForNcc, std::nullopt},
      {"E3", "UZ09Z", std::nullopt, "UZ09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // 99 ranks 0 and the case's code 4, so the second code dominates. This puts it at position 1,
    // the index the error must carry.
    DataRecord day = Day({"99", c.code});
    step_.Run(day);
    EXPECT_EQ(ItemText(day, "HRG"), c.hrg);
    EXPECT_EQ(ItemText(day, "HRG_ERROR"), c.hrgError);
    // This has to be an ASSERT, since front() below needs a non-empty list.
    ASSERT_EQ(day.errors().size(), c.error ? 1u : 0u);
    if (!c.error) continue;
    const GroupingError& error = day.errors().front();
    EXPECT_EQ(error.field, "CCAC");
    EXPECT_EQ(error.value, c.code);
    EXPECT_EQ(error.index, "1");
    EXPECT_EQ(error.code, *c.error);
  }
}

// This test works without the fixture because it prepares one step twice, from different tables.
TEST(NCCHrgStepPreparation, NamesWhatIsMissingAndForgetsEarlierTables) {
  LoadedFixture good(
      {{"Lists.csv", kLists}, {"RuleDefs.csv", kRules}, {"TriggerAndRulesToHrg.csv", kTriggers}});
  LoadedFixture empty({{"Lists.csv", "Approach,Y1,1\nSite,Z1,1\n"}});
  ASSERT_TRUE(good.loaded());
  ASSERT_TRUE(empty.loaded());
  RuleEvaluator evaluator;
  ASSERT_TRUE(evaluator.Prepare(good.data()));
  NCCHrgStep step;
  PrepareStatus status;
  ASSERT_TRUE(step.Initialise(&evaluator, good.data(), status));
  // The second preparation fails on the same step that was ready a moment ago. Both missing tables
  // are named in one text, so the first gap does not end the check.
  EXPECT_FALSE(step.Initialise(&evaluator, empty.data(), status));
  EXPECT_EQ(status.Text(), "no list NCCHier; no trigger table NCC1");
  DataRecord day;
  // 01 ranked and had an HRG in the first tables. If any of those survived the failed preparation,
  // this day would be grouped.
  day.List("CCAC") = {"01"};
  EXPECT_EQ(step.Run(day), StepOutcome::kNotRun);
  EXPECT_EQ(day.FindItem("HRG"), nullptr);
  // A fresh status keeps the earlier messages out of the text compared below.
  PrepareStatus noEvaluator;
  EXPECT_FALSE(step.Initialise(nullptr, good.data(), noEvaluator));
  EXPECT_EQ(noEvaluator.Text(), "the neonatal critical care step has no rule evaluator");
}

}  // namespace
}  // namespace grouper
