// Behaviours of the exception HRG step over small enciphered reference data.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "records/DataRecord.h"
#include "records/MessageTable.h"
#include "rules/RuleEvaluator.h"
#include "steps/ExceptionHrgStep.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"
#include "support/RefusedInitialise.h"

namespace grouper {
namespace {

using testing::LoadedFixture;

// Runs the exception step, which takes its HRG from one fixed trigger entry, Core5, Default, 0,
// and not from a code in the record. The candidates of that entry are tried in row order, and the
// first whose trigger rule and rule both hold gives ExceptHRG. An HRG of the UZ kind also adds a
// free text error to the record. The tests cover a grouping HRG, an error HRG, no result, and
// tables in which a level of the fixed entry is missing.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Site,Z1,1\n"
    "Male,1,1\n"
    "DiagU,DU,1\n";

// HasDU is not tied to the first diagnosis: the error case lists D1 before DU and still expects a
// match.
constexpr const char* kRules =
    "Always,True,SEX,1,1,0,Male\n"
    "IsMale,DataItemInList,SEX,1,1,0,Male\n"
    "HasDU,DataItemInList,Diagnosis,1,99,0,DiagU\n";

// Entry "0": males group to EX01A; others with the diagnosis DU to the error HRG UZ01Z.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "Core5,Default,0,Always,EX01A,,IsMale,\n"
    "Core5,Default,0,HasDU,UZ01Z,,Always,\n"
    "Core5,Default,1,Always,EX09A,,Always,\n";

// Only the trigger table varies between the fixtures; the lists and rules stay the same, so a
// refusal can be traced to the triggers.
testing::FixtureFiles Files(const std::string& triggers) {
  return {{"Lists.csv", kLists}, {"RuleDefs.csv", kRules}, {"TriggerAndRulesToHrg.csv", triggers}};
}

class ExceptionHrgStepTest : public testing::PreparedStepTest {
 protected:
  ExceptionHrgStepTest() : PreparedStepTest(Files(kTriggers)) {
    EXPECT_TRUE(step_.Initialise(&evaluator_, loaded_.data(), status_));
  }

  static DataRecord Episode(const char* sex, const ItemList& diagnoses) {
    DataRecord record;
    record.SetItem("SEX", sex);
    record.List("Diagnosis") = diagnoses;
    return record;
  }

  ExceptionHrgStep step_;
};

TEST_F(ExceptionHrgStepTest, TheGlobalEntrySetsExceptHrg) {
  struct Case {
    const char* name;
    const char* sex;
    ItemList diagnoses;
    std::optional<std::string> exceptHrg;
    bool error;
  };
  // The male episode also has DU, so both rows of entry 0 could hold; EX01A shows that the first
  // one wins. For SEX 2 the trigger rule of the first row fails, and the search goes on to HasDU.
  const Case cases[] = {
      {"grouping HRG", "1", {"DU"}, "EX01A", false},
      {"error HRG", "2", {"D1", "DU"}, "UZ01Z", true},
      {"no group holds", "2", {"D1"}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Episode(c.sex, c.diagnoses);
    // The value set beforehand tells two results apart: a found HRG replaces it, and without one
    // it stays as it was.
    record.SetItem("ExceptHRG", "EARLIER");
    EXPECT_NE(step_.Run(record), StepOutcome::kNotRun);
    EXPECT_EQ(*record.FindItem("ExceptHRG"), c.exceptHrg.value_or("EARLIER"));
    ASSERT_EQ(record.errors().size(), c.error ? 1u : 0u);
    if (!c.error) continue;
    const GroupingError& error = record.errors().front();
    EXPECT_EQ(error.field, "EPISODE");
    // The message is carried in the value, since the code marks free text, and the index is empty
    // because the error belongs to the episode and not to a list position.
    EXPECT_EQ(error.value, "Global exception grouped to chaper U");
    EXPECT_EQ(error.index, "");
    EXPECT_EQ(error.code, MessageCode::kFreeText);
    EXPECT_EQ(error.section, Section::kEpisode);
  }
}

// An empty diagnosis list does not keep this step from running: the outcome is a search without a
// result, and ExceptHRG is not even created blank.
TEST_F(ExceptionHrgStepTest, NoResultWritesNothing) {
  DataRecord record = Episode("2", {});
  EXPECT_NE(step_.Run(record), StepOutcome::kNotRun);
  EXPECT_EQ(record.FindItem("ExceptHRG"), nullptr);
  EXPECT_TRUE(record.errors().empty());
}

TEST_F(ExceptionHrgStepTest, InitialiseNeedsTheGroupingTheFieldAndTheValue) {
  // Each table breaks the path Core5, Default, 0 at a different level and leaves the other two
  // intact, so each refusal has its own message.
  LoadedFixture noValue(Files("Header\nCore5,Default,1,Always,EX09A,,Always,\n"));
  LoadedFixture noField(Files("Header\nCore5,Other,0,Always,EX09A,,Always,\n"));
  LoadedFixture noGrouping(Files("Header\nCore1,Default,0,Always,EX09A,,Always,\n"));
  ASSERT_TRUE(noValue.loaded()) << noValue.data().lastFailure();
  ASSERT_TRUE(noField.loaded()) << noField.data().lastFailure();
  ASSERT_TRUE(noGrouping.loaded()) << noGrouping.data().lastFailure();
  // The male episode would group to EX01A in a prepared step, which makes it a fit probe for a
  // step that has been refused.
  testing::ExpectRefusedAndForgotten<ExceptionHrgStep>(
      evaluator_, loaded_.data(),
      {{"no evaluator", nullptr, loaded_.data(), "the exception step has no rule evaluator"},
       {"no value 0", &evaluator_, noValue.data(),
        "the trigger table Core5 field Default has no entry 0"},
       {"no field Default", &evaluator_, noField.data(),
        "the trigger table Core5 has no field Default"},
       {"no grouping Core5", &evaluator_, noGrouping.data(), "no trigger table Core5"}},
      Episode("1", {}), "ExceptHRG");
}

}  // namespace
}  // namespace grouper
