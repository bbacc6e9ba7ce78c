// The rule definitions: each row's condition with its type, item, range, threshold and
// list, and what an empty or bad column takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refdata/ConditionTypes.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::LoadedFixture;

// Small rule files are loaded through a fixture, and the conditions they produce are checked as
// plain values. For the table of cases, ConditionsOf flattens rule "R" into Condition records that
// name their list instead of pointing at it; the equality operator and PrintTo below let
// GoogleTest compare and show them. Two further tests look at the loaded rules directly, for how
// an item is resolved and for rows that have no rule name. Every load also gets the lists defined
// here, since rule rows refer to them by name.
constexpr const char* kLists = "L1,A01,1\nL2,B01,1\nDiag_CC_List,C01,1\n";

// The list comes third here, whereas in a file row it is the last column; expected values in
// braces follow this order.
struct Condition {
  ConditionType type;
  std::string item;
  // Points into the loaded data's own list names, so a record taken from a rule must not outlive
  // that data.
  const char* list;  // name in the list table, or null for none
  int32_t from;
  int32_t to;
  // Sixteen bits wide, so a larger number in the file wraps: 70000 - 65536 = 4464, and 40000 -
  // 65536 = -25536.
  int16_t threshold;
};

// A rule that does not exist gives an empty vector, which is what a file whose only row is passed
// over expects.
std::vector<Condition> ConditionsOf(const ReferenceData& data, std::string_view rule) {
  std::vector<Condition> conditions;
  const Rule* found = data.FindRule(rule);
  if (found == nullptr) return conditions;
  for (const RuleCondition& condition : *found) {
    const char* list = nullptr;
    // A condition holds just the address of its list, so the name is found by comparing addresses.
    // Without a match it stays null, as for a first row that says Default.
    for (const auto& [name, codes] : data.lists()) {
      if (&codes == condition.list) list = name.c_str();
    }
    conditions.push_back({condition.type, condition.item.name, list, condition.from, condition.to,
                          condition.threshold});
  }
  return conditions;
}

// GoogleTest finds this by its name and argument type when a comparison fails. The values appear
// in the column order of a rule row, so a failure can be held against the file text.
void PrintTo(const Condition& c, std::ostream* out) {
  *out << ConditionTypeName(c.type) << "," << c.item << "," << c.from << "," << c.to << ","
       << c.threshold << "," << (c.list ? c.list : "(no list)");
}

bool operator==(const Condition& a, const Condition& b) {
  // Two missing lists are equal and one missing list is not. Names are compared as text, and only
  // after null is ruled out, because a string_view must not be built from null.
  const bool sameList = (a.list == nullptr) == (b.list == nullptr) &&
                        (a.list == nullptr || std::string_view(a.list) == b.list);
  return a.type == b.type && a.item == b.item && sameList && a.from == b.from && a.to == b.to &&
         a.threshold == b.threshold;
}

struct RuleCase {
  const char* name;
  // Whole content of the rule file. Its columns are rule, type, item, from, to, threshold and
  // list.
  std::string ruleDefs;
  std::vector<Condition> expected;  // of rule "R"
};

constexpr auto kInList = ConditionType::kDataItemInList;
constexpr auto kSum = ConditionType::kSumListValues;

TEST(RuleTableTest, BuildsEachConditionFromItsRow) {
  // Empty columns carry over from the last stored row, but the threshold does not: after 2,5,3,L1
  // a row with empty columns and Default gives 2,5,0,L1. One bad number resets all three, so
  // 2,x,10 gives 1,1,0. Renaming looks at the row's own text: EpiDur changes for "4" but not for
  // "04" or an inherited 4, and Diagnosis changes only where the row itself names Diag_CC_List.
  const RuleCase cases[] = {
      {"all columns",
       "R,DataItemInList,Procedure,1,99,0,L1\n",
       {{kInList, "Procedure", "L1", 1, 99, 0}}},
      {"type names ignore letter case",
       "R,dATAiTEMiNlIST,SEX,1,1,,L1\nR,TRUE,,,,,\n",
       {{kInList, "SEX", "L1", 1, 1, 0}, {ConditionType::kTrue, "", "L1", 1, 1, 0}}},
      {"every type name",
       "R,DataItemInList,X,,,,L1\nR,NestedDataItemInList,X,,,,\nR,DGVPInList,X,,,,\n"
       "R,NestedDGVPInList,X,,,,\nR,True,X,,,,\nR,SumListValues,X,,,,\nR,SumDistinctValues,X,,,,\n"
       "R,RelDataItemInList,X,,,,\nR,AllDataItemInList,X,,,,\nR,NextDataItemInList,X,,,,\n",
       {{kInList, "X", "L1", 0, 0, 0},
        {ConditionType::kNestedDataItemInList, "X", "L1", 0, 0, 0},
        {ConditionType::kDgvpInList, "X", "L1", 0, 0, 0},
        {ConditionType::kNestedDgvpInList, "X", "L1", 0, 0, 0},
        {ConditionType::kTrue, "X", "L1", 0, 0, 0},
        {kSum, "X", "L1", 0, 0, 0},
        {ConditionType::kSumDistinctValues, "X", "L1", 0, 0, 0},
        {ConditionType::kRelDataItemInList, "X", "L1", 0, 0, 0},
        {ConditionType::kAllDataItemInList, "X", "L1", 0, 0, 0},
        {ConditionType::kNextDataItemInList, "X", "L1", 0, 0, 0}}},
      {"the first row has nothing to take over",
       "R,DataItemInList,Diagnosis,,,,Default\n",
       {{kInList, "Diagnosis", nullptr, 0, 0, 0}}},
      {"empty from, to and list take the last stored row's",
       "R,DataItemInList,Diagnosis,2,5,3,L1\nR,DataItemInList,Diagnosis,,,,Default\n"
       "R,DataItemInList,Diagnosis,,7,,\n",
       {{kInList, "Diagnosis", "L1", 2, 5, 3},
        {kInList, "Diagnosis", "L1", 2, 5, 0},
        {kInList, "Diagnosis", "L1", 2, 7, 0}}},
      {"rows passed over do not count",
       "R,DataItemInList,D,3,4,0,L1\nR,NoSuchType,D,7,8,0,L2\n,DataItemInList,D,5,6,0,L2\n"
       "R,DataItemInList,D,,,,Default\n",
       {{kInList, "D", "L1", 3, 4, 0}, {kInList, "D", "L1", 3, 4, 0}}},
      {"rows of other rules count too",
       "Q,DataItemInList,D,3,4,0,L2\nR,DataItemInList,D,,,,\n",
       {{kInList, "D", "L2", 3, 4, 0}}},
      {"a bad number makes 1, 1, 0",
       "R,SumListValues,Procedure,2,x,10,L1\n",
       {{kSum, "Procedure", "L1", 1, 1, 0}}},
      {"a bad threshold makes 1, 1, 0",
       "R,SumListValues,Procedure,2,5,1.5,L1\n",
       {{kSum, "Procedure", "L1", 1, 1, 0}}},
      {"a number with a blank is bad",
       "R,SumListValues,Procedure, 2,5,7,L1\n",
       {{kSum, "Procedure", "L1", 1, 1, 0}}},
      {"a bad row's 1 and 1 are taken over",
       "R,SumListValues,Procedure,2,x,10,L1\nR,DataItemInList,Procedure,,,9,\n",
       {{kSum, "Procedure", "L1", 1, 1, 0}, {kInList, "Procedure", "L1", 1, 1, 9}}},
      {"signed numbers", "R,SumListValues,P,-1,+20,-5,L1\n", {{kSum, "P", "L1", -1, 20, -5}}},
      {"the threshold keeps its low 16 bits",
       "R,SumListValues,P,1,1,70000,L1\nR,SumListValues,P,1,1,40000,L1\n"
       "R,SumListValues,P,1,1,-65537,L1\n",
       {{kSum, "P", "L1", 1, 1, 4464},
        {kSum, "P", "L1", 1, 1, -25536},
        {kSum, "P", "L1", 1, 1, -1}}},
      {"a complication list makes Diagnosis DiagnosisCC",
       "R,DataItemInList,Diagnosis,2,99,0,Diag_CC_List\nR,DataItemInList,Diagnosis,,,,Default\n"
       "R,DataItemInList,diagnosis,,,,Diag_CC_List\n",
       {{kInList, "DiagnosisCC", "Diag_CC_List", 2, 99, 0},
        {kInList, "Diagnosis", "Diag_CC_List", 2, 99, 0},
        {kInList, "diagnosis", "Diag_CC_List", 2, 99, 0}}},
      {"EpiDur up to 4 becomes EpiDurArray",
       "R,DataItemInList,EpiDur,1,4,0,L1\nR,DataItemInList,EpiDur,1,04,0,L1\n"
       "R,DataItemInList,EpiDur,1,,0,L1\n",
       {{kInList, "EpiDurArray", "L1", 1, 4, 0},
        {kInList, "EpiDur", "L1", 1, 4, 0},
        {kInList, "EpiDur", "L1", 1, 4, 0}}},
      {"rows of one rule need not be adjacent",
       "R,DataItemInList,A,1,1,0,L1\nQ,True,,,,,\nR,DataItemInList,B,2,2,0,L2\n",
       {{kInList, "A", "L1", 1, 1, 0}, {kInList, "B", "L2", 2, 2, 0}}},
      {"an unknown type with a missing list is passed over", "R,NoSuchType,X,1,1,0,Nowhere\n", {}},
      {"a row of six fields ends the file",
       "R,DataItemInList,A,1,1,0,L1\nR,DataItemInList,B,1,1,0\nR,DataItemInList,C,1,1,0,L1\n",
       {{kInList, "A", "L1", 1, 1, 0}}},
  };
  for (const RuleCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Loaded afresh for each case, so no values carry over from the rows of the case before.
    LoadedFixture loaded({{"Lists.csv", kLists}, {"RuleDefs.csv", test.ruleDefs}});
    ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
    EXPECT_EQ(ConditionsOf(loaded.data(), "R"), test.expected);
  }
}

TEST(RuleTableTest, EachConditionsItemIsResolvedWhenItIsImported) {
  struct Case {
    const char* item;
    ItemKind kind;
    bool hasReceivedCopy;  // the catalogue holds the item's "Old" copy
  };
  // Item names are matched with their letter case, unlike type names: "procedure" resolves to
  // nothing while "Procedure" is a list.
  const Case cases[] = {
      {"Procedure", ItemKind::kList, true},  {"Diagnosis", ItemKind::kList, false},
      {"SEX", ItemKind::kSingle, false},     {"GateTriggerPos", ItemKind::kNone, false},
      {"NotAnItem", ItemKind::kNone, false}, {"procedure", ItemKind::kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The range 1 to 1 and the list L1 trigger none of the renamings, so the stored name must
    // equal the one written here.
    const std::string row = std::string("R,DataItemInList,") + c.item + ",1,1,0,L1\n";
    LoadedFixture loaded({{"Lists.csv", kLists}, {"RuleDefs.csv", row}});
    ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
    const Rule* rule = loaded.data().FindRule("R");
    // Stops here if the rule is absent, since the next line dereferences it.
    ASSERT_NE(rule, nullptr);
    const ConditionItem& item = rule->front().item;
    EXPECT_EQ(item.name, c.item);
    EXPECT_EQ(item.kind, c.kind);
    // Compared with a lookup of the same name, so the test does not depend on particular id
    // values.
    EXPECT_EQ(item.id, FindItemId(c.item));
    EXPECT_EQ(item.receivedId.has_value(), c.hasReceivedCopy);
  }
}

TEST(RuleTableTest, PassesOverRowsWithoutARuleName) {
  // The nameless row comes first and is otherwise a valid True row, so the missing rule name is
  // the only reason to pass over it.
  LoadedFixture loaded({{"Lists.csv", kLists}, {"RuleDefs.csv", ",True,,,,,\nR,True,,,,,\n"}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  // A count of one shows that the row was neither stored under an empty name nor ended the reading
  // before R.
  EXPECT_EQ(loaded.data().rules().size(), 1u);
  EXPECT_EQ(loaded.data().FindRule(""), nullptr);
}

}  // namespace
}  // namespace grouper
