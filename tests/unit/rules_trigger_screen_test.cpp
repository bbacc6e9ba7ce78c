// Behaviours of the trigger screen: which groups of an entry it rules out, and that a
// trigger evaluation through it selects what the evaluation without it selects.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "records/DataRecord.h"
#include "refdata/ReferenceTypes.h"
#include "rules/RuleEvaluator.h"
#include "rules/TriggerScreen.h"

namespace grouper {
namespace {

// Compares a screen built from a trigger entry with the evaluator that takes it as an optional
// last argument. MayHold turns a record into a 32-bit set with one bit per group, Tried reads one
// group's bit, and EvaluateTriggers given the screen must still pick the candidate it picks
// without it. A cleared bit is therefore a promise that the trigger rule fails, while a set bit
// promises nothing and the rule is still evaluated. Entries point at rules and rules at code
// lists, so these have to stay alive and in place while the screen and the evaluator run.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Takes the list by value and hands back the sealed copy, so that a const member or local can be
// sealed within its own initialiser. unsealed_ skips this call, and group 5 then stays tried in
// all the cases.
CodeList Sealed(CodeList list) {
  list.Seal();
  return list;
}

// Which groups may hold, as a string of '1' (tried) and '0' (ruled out), one per group.
std::string Tried(uint32_t bits, std::size_t groups) {
  std::string tried;
  // Group 0 comes first, so the text runs opposite to the binary form of the bits: 0b01 over two
  // groups gives "10".
  for (std::size_t at = 0; at < groups; ++at) tried += TriggerScreen::Tried(bits, at) ? '1' : '0';
  return tried;
}

// An entry whose groups each have one candidate that always holds, named by the group's
// position, so that the group an evaluation selects is the candidate's result.
class TriggerScreenTest : public ::testing::Test {
 protected:
  TriggerScreenTest() {
    // Keeps the address of the list, so the argument has to outlive the rules, as the fixture's
    // members do; a temporary would leave a dangling pointer.
    const auto in = [](const char* item, const CodeList& list, int32_t from, int32_t to) {
      return RuleCondition{ConditionType::kDataItemInList, item, &list, from, to, 0};
    };
    rules_ = {
        {in("Diagnosis", first_, 1, 1)},                             // 0: screened
        {in("Diagnosis", second_, 1, 1), in("Age", adults_, 0, 0)},  // 1: screened, two tests
        {in("Diagnosis", first_, 2, kMax)},                          // 2: other positions
        {in("Procedure", first_, 1, 1)},                             // 3: another item
        {RuleCondition{ConditionType::kSumListValues, "Diagnosis", &first_, 1, 1, 1}},  // 4
        {in("Diagnosis", unsealed_, 1, 1)},  // 5: codes not packed
        {in("Diagnosis", third_, 1, 1)},     // 6: screened
        {in("Diagnosis", empty_, 1, 1)},     // 7: screened, lists nothing
        {in("Unknown", first_, 1, 1)},       // 8: not catalogued
        {},                                  // 9: no conditions
    };
    for (std::size_t at = 0; at < rules_.size(); ++at) {
      // rules_ is complete before the first address of an element is taken. Growing it afterwards
      // could move the rules and leave entry_ with invalid pointers.
      entry_.push_back(
          TriggerGroup{&rules_[at], {TriggerCandidate{std::to_string(at), "", &always_, {}}}, {}});
    }
    entry_.push_back(TriggerGroup{nullptr, {TriggerCandidate{"null", "", &always_, {}}}, {}});
  }

  // B has the value 0 and still counts as listed: membership decides, not the value. A is in
  // first_ and in third_, so one code can keep two groups in play.
  const CodeList first_ = Sealed({{"A", 1}, {"B", 0}});
  const CodeList second_ = Sealed({{"C", 1}});
  const CodeList third_ = Sealed({{"D", 1}, {"A", 1}});
  const CodeList empty_ = Sealed({});
  const CodeList adults_ = Sealed({{"40", 1}});
  const CodeList unsealed_{{"E", 1}};
  const Rule always_{RuleCondition{ConditionType::kTrue, "", nullptr, 0, 0, 0}};
  std::vector<Rule> rules_;
  TriggerEntry entry_;
  RuleEvaluator evaluator_;
};

// With {A}, groups 0 and 6 list the first code and stay at 1, groups 1 and 7 drop to 0, and the
// rest are tried regardless, which gives "10111110111". With {C, A}, group 1 is tried although no
// Age is set, because its second condition has no say in the bits.
TEST_F(TriggerScreenTest, RulesOutOnlyScreenedGroupsWhoseFirstTestFails) {
  const TriggerScreen screen(entry_);
  struct Case {
    const char* name;
    std::optional<ItemList> diagnoses;
    const char* tried;  // groups 0 to 10
  };
  const Case cases[] = {
      {"no diagnoses item", std::nullopt, "00111100111"},
      {"no diagnoses", ItemList{}, "00111100111"},
      {"first code unlisted", ItemList{"Z"}, "00111100111"},
      {"first code in two lists", ItemList{"A"}, "10111110111"},
      {"a listed code's value may be 0", ItemList{"B"}, "10111100111"},
      {"only the first position counts", ItemList{"Z", "C"}, "00111100111"},
      {"the second list", ItemList{"C", "A"}, "01111100111"},
      {"a code too long to pack", ItemList{"ABCDEFGHIJ"}, "00111100111"},
      {"a blank code", ItemList{""}, "00111100111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record;
    // With nullopt the record has no Diagnosis list at all, which is a different state from an
    // empty list; both must give the same bits.
    if (c.diagnoses) record.List("Diagnosis") = *c.diagnoses;
    EXPECT_EQ(Tried(screen.MayHold(record), entry_.size()), c.tried);
  }
}

TEST_F(TriggerScreenTest, EvaluationThroughTheScreenSelectsTheSameGroup) {
  const TriggerScreen screen(entry_);
  // One empty list, 8 single codes and 64 ordered pairs make 73 diagnosis lists. With 2 procedure
  // lists, 2 ages and 2 variants that is 584 comparisons.
  const std::vector<std::string> codes{"", "A", "B", "C", "D", "E", "Z", "ABCDEFGHIJ"};
  std::vector<ItemList> lists{{}};
  for (const std::string& x : codes) {
    lists.push_back({x});
    for (const std::string& y : codes) lists.push_back({x, y});
  }
  for (const ItemList& diagnoses : lists) {
    for (const ItemList& procedures : {ItemList{}, ItemList{"A"}}) {
      for (const char* age : {"40", "7"}) {
        for (const Variant variant : {Variant::kPlain, Variant::kDgvpAware}) {
          DataRecord record;
          record.List("Diagnosis") = diagnoses;
          record.List("Procedure") = procedures;
          record.SetItem("Age", age);
          // The copy is taken before either evaluation, so neither run can see anything the other
          // might leave in its record.
          DataRecord screened = record;
          const auto plain = evaluator_.EvaluateTriggers(record, entry_, variant);
          const auto quick = evaluator_.EvaluateTriggers(screened, entry_, variant, &screen);
          ASSERT_EQ(plain.has_value(), quick.has_value());
          if (plain) {
            // Candidates are compared by address. Each group has its own candidate, so equal
            // addresses mean the same group.
            EXPECT_EQ(quick->candidate, plain->candidate)
                << "diagnoses " << ::testing::PrintToString(diagnoses) << ", age " << age;
          }
        }
      }
    }
  }
}

TEST(TriggerScreenProcedures, TheDgvpAwareVariantSelectsTheSameGroup) {
  // The aware variant passes over the dominant procedure once: a screen that rules out only
  // groups without any listed code in range never rules out one that holds.
  const CodeList listed = Sealed({{"A", 1}, {"B", 1}});
  const Rule always{RuleCondition{ConditionType::kTrue, "", nullptr, 0, 0, 0}};
  // The range 1 to 99 lets a later code keep the group in play: {Z, B} gives "11" here, while {Z,
  // C} above leaves its group ruled out because only position 1 counts there.
  const Rule anyListed{
      RuleCondition{ConditionType::kDataItemInList, "Procedure", &listed, 1, 99, 0}};
  const TriggerEntry entry{TriggerGroup{&anyListed, {TriggerCandidate{"P", "", &always, {}}}, {}},
                           TriggerGroup{&always, {TriggerCandidate{"T", "", &always, {}}}, {}}};
  const TriggerScreen screen(entry);
  const RuleEvaluator evaluator;
  struct Case {
    ItemList procedures;
    const char* plain;
    const char* aware;
    const char* tried;
  };
  const Case cases[] = {
      {{"Z"}, "T", "T", "01"},      {{"A"}, "P", "T", "11"},      {{"A", "A"}, "P", "P", "11"},
      {{"A", "B"}, "P", "P", "11"}, {{"Z", "B"}, "P", "P", "11"},
  };
  // With {A}, the aware variant passes over the sole A and falls to T, yet the bits must stay "11"
  // because the plain variant selects P. With {A, A}, one A is passed over and the other still
  // gives P.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.procedures));
    DataRecord record;
    record.List("Procedure") = c.procedures;
    record.SetItem("DGVP", "A");
    EXPECT_EQ(Tried(screen.MayHold(record), entry.size()), c.tried);
    for (const auto& [variant, hrg] :
         {std::pair{Variant::kPlain, c.plain}, std::pair{Variant::kDgvpAware, c.aware}}) {
      const auto choice = evaluator.EvaluateTriggers(record, entry, variant, &screen);
      ASSERT_TRUE(choice);
      EXPECT_EQ(choice->candidate->result, hrg);
    }
  }
}

TEST(TriggerScreenLimits, GroupsBeyondThoseItTellsApartAreAlwaysTried) {
  std::vector<CodeList> lists;
  lists.reserve(40);
  for (int at = 0; at < 40; ++at) lists.push_back(Sealed({{"C" + std::to_string(at), 1}}));
  const Rule always{RuleCondition{ConditionType::kTrue, "", nullptr, 0, 0, 0}};
  std::vector<Rule> rules;
  // The address of rules.back() goes into the entry while the vector is still being filled, so the
  // capacity has to be there first; a reallocation would invalidate the earlier pointers.
  rules.reserve(40);
  TriggerEntry entry;
  for (int at = 0; at < 40; ++at) {
    rules.push_back(
        Rule{RuleCondition{ConditionType::kDataItemInList, "Diagnosis", &lists[at], 1, 1, 0}});
    entry.push_back(
        TriggerGroup{&rules.back(), {TriggerCandidate{std::to_string(at), "", &always, {}}}, {}});
  }
  const TriggerScreen screen(entry);
  const RuleEvaluator evaluator;
  for (int chosen : {0, 31, 32, 39}) {
    SCOPED_TRACE(chosen);
    DataRecord record;
    record.List("Diagnosis") = {"C" + std::to_string(chosen)};
    const uint32_t bits = screen.MayHold(record);
    for (std::size_t at = 0; at < entry.size(); ++at) {
      // Shifting a uint32_t by 32 or more is undefined, so positions from 32 on need an answer of
      // their own. For chosen 39, groups 0 to 31 are ruled out, 32 to 38 are tried and fail, and
      // 39 is selected.
      EXPECT_EQ(TriggerScreen::Tried(bits, at), at >= 32 || at == static_cast<std::size_t>(chosen));
    }
    const auto choice = evaluator.EvaluateTriggers(record, entry, Variant::kPlain, &screen);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->candidate->result, std::to_string(chosen));
  }
}

// With all 32 bits set, a caller can apply a default-built screen like any other and still reach
// every group.
TEST(TriggerScreenLimits, AnEmptyScreenTriesEveryGroup) {
  DataRecord record;
  record.List("Diagnosis") = {"A"};
  EXPECT_EQ(TriggerScreen().MayHold(record), ~uint32_t{0});
  EXPECT_EQ(TriggerScreen(TriggerEntry{}).MayHold(record), ~uint32_t{0});
}

}  // namespace
}  // namespace grouper
