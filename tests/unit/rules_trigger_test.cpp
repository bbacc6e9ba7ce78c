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
    TriggerGroup group{RuleNamed(triggerRule), {}, {}};
    for (const auto& [hrg, rule] : candidates) {
      group.candidates.push_back(
          TriggerCandidate{hrg, "UZ0" + hrg.substr(0, 1), RuleNamed(rule), {}});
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
  const TriggerEntry entry{
      TriggerGroup{&otherProcedure, {TriggerCandidate{"A", "", &alwaysTrue, {}}}, {}},
      TriggerGroup{&alwaysTrue,
                   {TriggerCandidate{"B", "", &otherProcedure, {}},
                    TriggerCandidate{"C", "", &alwaysTrue, {}}},
                   {}}};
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

TEST_F(TriggerEvaluationTest, CandidatesSummingLikeValuesEachGetTheirOwnSum) {
  // Each of B, C and D sums nearly what A sums, and holds only if it got A's sum; E holds
  // only with its own. A later evaluation sees the list as it is then.
  const CodeList ones{{"X", 1}, {"Y", 2}};
  const CodeList tens{{"X", 10}, {"Y", 20}};
  const auto sum = [](ConditionType type, const char* item, const CodeList& list, int32_t from,
                      int16_t threshold) {
    return Rule{RuleCondition{type, item, &list, from, 99, threshold}};
  };
  const Rule alwaysTrue{RuleCondition{ConditionType::kTrue, "", nullptr, 0, 0, 0}};
  const Rule a = sum(ConditionType::kSumListValues, "Diagnosis", ones, 1, 6);
  const Rule b = sum(ConditionType::kSumDistinctValues, "Diagnosis", ones, 1, 4);
  const Rule c = sum(ConditionType::kSumListValues, "Diagnosis", ones, 2, 5);
  const Rule d = sum(ConditionType::kSumListValues, "Procedure", ones, 1, 5);
  const Rule e = sum(ConditionType::kSumListValues, "Diagnosis", tens, 1, 50);
  const TriggerEntry entry{
      TriggerGroup{&alwaysTrue,
                   {TriggerCandidate{"A", "", &a, {}}, TriggerCandidate{"B", "", &b, {}},
                    TriggerCandidate{"C", "", &c, {}}, TriggerCandidate{"D", "", &d, {}},
                    TriggerCandidate{"E", "", &e, {}}},
                   {}}};
  DataRecord record;
  record.List("Diagnosis") = {"X", "Y", "Y"};  // 5 in ones, 3 distinct, 4 from the second
  record.List("Procedure") = {"Y"};            // 2 in ones
  const auto first = evaluator_.EvaluateTriggers(record, entry, Variant::kPlain);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->candidate->result, "E");
  record.List("Diagnosis") = {"Y", "Y", "Y"};  // 6 in ones
  const auto second = evaluator_.EvaluateTriggers(record, entry, Variant::kPlain);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->candidate->result, "A");
}

}  // namespace
}  // namespace grouper
