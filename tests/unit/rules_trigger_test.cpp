// Behaviours of trigger evaluation: which group and candidate of an entry a record selects.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "records/DataRecord.h"
#include "refdata/ReferenceTypes.h"
#include "rules/RuleEvaluator.h"

namespace grouper {
namespace {

// Rules named by a letter and a digit; a rule holds for a record whose "Diagnosis" list
// holds its name, so a case says which rules hold by listing their names.
class TriggerEvaluationTest : public ::testing::Test {
 protected:
  const Rule* RuleNamed(const std::string& name) {
    auto [at, added] = rules_.try_emplace(name);
    if (added) {
      lists_[name] = CodeList{{name, 1}};
      at->second = Rule{RuleCondition{ConditionType::kDataItemInList, "Diagnosis", &lists_[name], 1,
                                      std::numeric_limits<int32_t>::max(), 0}};
    }
    return &at->second;
  }

  TriggerGroup Group(const std::string& triggerRule,
                     const std::vector<std::pair<std::string, std::string>>& candidates) {
    TriggerGroup group{RuleNamed(triggerRule), {}};
    for (const auto& [hrg, rule] : candidates) {
      group.candidates.push_back(TriggerCandidate{hrg, "UZ0" + hrg.substr(0, 1), RuleNamed(rule)});
    }
    return group;
  }

  std::map<std::string, CodeList> lists_;  // one single-code list per rule name
  std::map<std::string, Rule> rules_;      // node-based, so pointers stay valid
  RuleEvaluator evaluator_;
};

TEST_F(TriggerEvaluationTest, FirstHoldingCandidateOfTheFirstHoldingGroupWins) {
  // Groups R1 {A: a1, B: b1}, R2 {C: c1}, R1 {D: d1}: rows R1, R1, R2, R1 of one entry.
  const TriggerEntry entry{Group("R1", {{"A", "a1"}, {"B", "b1"}}), Group("R2", {{"C", "c1"}}),
                           Group("R1", {{"D", "d1"}})};
  struct Case {
    const char* name;
    ItemList holding;
    std::optional<std::string> hrg;
    std::size_t group;
  };
  const Case cases[] = {
      {"both candidates hold: the first", {"R1", "a1", "b1"}, "A", 0},
      {"second candidate of the group", {"R1", "b1"}, "B", 0},
      {"no candidate of R1: R2 next", {"R1", "R2", "c1", "d1"}, "C", 1},
      {"R2 fails: the third group", {"R1", "c1", "d1"}, "D", 2},
      {"R2 holds without a candidate", {"R1", "R2", "d1"}, "D", 2},
      {"candidates without their trigger rule", {"a1", "c1", "d1"}, std::nullopt, 0},
      {"nothing holds", {}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record;
    record.List("Diagnosis") = c.holding;
    const auto choice = evaluator_.EvaluateTriggers(record, entry, Variant::kPlain);
    ASSERT_EQ(choice.has_value(), c.hrg.has_value());
    if (!choice) continue;
    EXPECT_EQ(choice->candidate->result, *c.hrg);
    EXPECT_EQ(choice->candidate->secondText, "UZ0" + *c.hrg);
    EXPECT_EQ(choice->group, &entry[c.group]);
  }
}

TEST_F(TriggerEvaluationTest, EmptyEntriesAndMissingRulesSelectNothing) {
  DataRecord record;
  record.List("Diagnosis") = {"R1", "a1"};
  EXPECT_FALSE(evaluator_.EvaluateTriggers(record, TriggerEntry{}, Variant::kPlain));

  TriggerEntry entry{Group("R1", {{"A", "a1"}})};
  entry[0].triggerRule = nullptr;
  EXPECT_FALSE(evaluator_.EvaluateTriggers(record, entry, Variant::kPlain));
  entry[0].triggerRule = RuleNamed("R1");
  entry[0].candidates[0].rule = nullptr;
  EXPECT_FALSE(evaluator_.EvaluateTriggers(record, entry, Variant::kPlain));
}

TEST_F(TriggerEvaluationTest, TheVariantReachesEveryRule) {
  // A candidate that needs a listed procedure other than the dominant one.
  const CodeList procedures{{"P1", 1}};
  const Rule alwaysTrue{RuleCondition{ConditionType::kTrue, "", nullptr, 0, 0, 0}};
  const Rule otherProcedure{
      RuleCondition{ConditionType::kDataItemInList, "Procedure", &procedures, 1, 99, 0}};
  const TriggerEntry entry{TriggerGroup{&otherProcedure, {TriggerCandidate{"A", "", &alwaysTrue}}},
                           TriggerGroup{&alwaysTrue,
                                        {TriggerCandidate{"B", "", &otherProcedure},
                                         TriggerCandidate{"C", "", &alwaysTrue}}}};
  DataRecord record;
  record.List("Procedure") = {"P1"};
  record.SetItem("DGVP", "P1");
  const auto plain = evaluator_.EvaluateTriggers(record, entry, Variant::kPlain);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->candidate->result, "A");
  const auto aware = evaluator_.EvaluateTriggers(record, entry, Variant::kDgvpAware);
  ASSERT_TRUE(aware);
  EXPECT_EQ(aware->candidate->result, "C");
}

}  // namespace
}  // namespace grouper
