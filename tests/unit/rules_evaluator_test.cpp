// Behaviours of the rule evaluator: each condition type in the plain and the DGVP-aware
// variant, over records and lists built in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "records/DataRecord.h"
#include "refdata/ReferenceTypes.h"
#include "rules/RuleEvaluator.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

// Runs RuleEvaluator over records built by hand, mostly one condition at a time. The fixture gives
// its evaluator the approach and site lists, and its helpers build a record, wrap a condition in a
// rule and return the verdict. Conditions that depend on a trigger also read GateTriggerField and
// GateTriggerPos, which HoldsAfterGate puts into the record first. Evaluation can itself add items
// to a record, so several tests inspect the record afterwards as well as the result.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Together with kMax it gives a range whose width does not fit in an int32_t, so range arithmetic
// has to cope with both ends.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A record with one list item and the gate items that a trigger evaluation starts from.
struct GateCase {
  const char* name;
  ItemList values;
  // Without a value the item is left out of the record, which differs from setting it to an empty
  // string.
  std::optional<std::string> field;
  std::optional<std::string> position;
  bool holds;
};

// Qualifier codes: approaches "Y1" and "Y2", sites "Z1", "Z2", "Z3" and "Zm".
class RuleEvaluatorTest : public ::testing::Test {
 protected:
  // The body runs after all members are constructed, so both lists are already filled when the
  // evaluator receives them.
  RuleEvaluatorTest() { evaluator_.UseQualifierLists(approach_, site_); }

  // Takes the record by non-const reference because evaluation may create items in it.
  bool Holds(DataRecord& record, const RuleCondition& condition,
             Variant variant = Variant::kPlain) const {
    const Rule rule{condition};
    return evaluator_.Evaluate(record, &rule, variant);
  }

  // The defaults cover the whole list, with positions counted from 1. The code list is only
  // pointed to, so it must outlive the condition. The threshold is the sum to reach for the sum
  // conditions and the number of levels for the nested one.
  static RuleCondition Condition(ConditionType type, std::string item, const CodeList* list,
                                 int32_t from = 1, int32_t to = kMax, int16_t threshold = 0) {
    return RuleCondition{type, std::move(item), list, from, to, threshold};
  }

  bool HoldsAfterGate(ConditionType type, const std::string& item, const CodeList& list,
                      const GateCase& c) const {
    // Each case gets its own record, so gate items created or set for one case cannot affect
    // another.
    DataRecord record = WithList(item, c.values);
    if (c.field) record.SetItem("GateTriggerField", *c.field);
    if (c.position) record.SetItem("GateTriggerPos", *c.position);
    return Holds(record, Condition(type, item, &list));
  }

  static DataRecord WithList(const std::string& name, const ItemList& values) {
    DataRecord record;
    // Assigning an empty list still creates the list item. The sum tests depend on this, because
    // an empty list and an absent one give different results.
    record.List(name) = values;
    return record;
  }

  // Declared before evaluator_, so both lists are built before it and destroyed after it.
  const CodeList approach_{{"Y1", 0}, {"Y2", 0}};
  const CodeList site_{{"Z1", 1}, {"Z2", 2}, {"Z3", 3}, {"Zm", -1}};
  RuleEvaluator evaluator_;
};

// A null rule fails, while a rule without conditions holds, as a conjunction of nothing does.
TEST_F(RuleEvaluatorTest, RuleIsAConjunctionStoppingAtTheFirstFailure) {
  const CodeList none;
  RuleEvaluator evaluator;
  DataRecord empty;
  EXPECT_FALSE(evaluator.Evaluate(empty, nullptr, Variant::kPlain));
  const Rule noConditions;
  EXPECT_TRUE(evaluator.Evaluate(empty, &noConditions, Variant::kPlain));
  // A True condition needs no item, no list and no valid range.
  const Rule alwaysTrue{Condition(ConditionType::kTrue, "", nullptr, 0, 0)};
  EXPECT_TRUE(evaluator.Evaluate(empty, &alwaysTrue, Variant::kDgvpAware));

  // The failing first condition keeps the second from reading (and creating) the gate items.
  DataRecord record = WithList("Procedure", {"A", "B"});
  const Rule failsFirst{Condition(ConditionType::kDataItemInList, "Procedure", &none),
                        Condition(ConditionType::kNextDataItemInList, "Procedure", &none)};
  EXPECT_FALSE(evaluator.Evaluate(record, &failsFirst, Variant::kPlain));
  // The Procedure list is in the record but is not counted here, so zero means that no single item
  // was created.
  EXPECT_EQ(record.ItemCount(), 0u);
}

struct ListCase {
  const char* name;
  ConditionType type;
  const char* item;
  ItemList values;
  int32_t from;
  int32_t to;
  Variant variant;
  // Without a value no DGVP item is set before the evaluation.
  std::optional<std::string> dgvp;
  bool holds;
};

// From and to are both inclusive and count from 1, and they may reach past the end of the list.
// Range 3 to kMax on X, X, A tests only the A, while 2 to 1 tests nothing and fails.
TEST_F(RuleEvaluatorTest, DataItemInListTestsTheRangeOfAListItem) {
  const CodeList listed{{"A", 1}, {"B", 1}};
  const auto kIn = ConditionType::kDataItemInList;
  const auto kAll = ConditionType::kAllDataItemInList;
  const auto kPlain = Variant::kPlain;
  const auto kAware = Variant::kDgvpAware;
  // In the aware variant the first listed code within the range is passed over if it equals the
  // DGVP, and only once. With DGVP A, the list A, B still holds through B, and A, A through its
  // second A. From position 2 on, A, A has a single A left, which is passed over, so the condition
  // fails. With B, A the first listed code is B, which counts at once. Items that are not
  // procedure items ignore the DGVP.
  const ListCase cases[] = {
      {"first position only", kIn, "Procedure", {"A", "X"}, 1, 1, kPlain, {}, true},
      {"first position misses", kIn, "Procedure", {"X", "A"}, 1, 1, kPlain, {}, false},
      {"all but the first", kIn, "Procedure", {"X", "A"}, 2, 99, kPlain, {}, true},
      {"all but the first misses", kIn, "Procedure", {"A", "X"}, 2, 99, kPlain, {}, false},
      {"to at int32 max", kIn, "Procedure", {"X", "X", "A"}, 3, kMax, kPlain, {}, true},
      {"whole int32 range", kIn, "Procedure", {"X", "A"}, kMin, kMax, kPlain, {}, true},
      {"from after to", kIn, "Procedure", {"A", "A"}, 2, 1, kPlain, {}, false},
      {"empty list item", kIn, "Procedure", {}, 1, kMax, kPlain, {}, false},
      {"codes compare as exact bytes", kIn, "Procedure", {"a", " A"}, 1, kMax, kPlain, {}, false},
      {"name outside the type table", kIn, "Unknown", {"A"}, 1, kMax, kPlain, {}, false},
      {"aware: second listed counts", kIn, "Procedure", {"A", "B"}, 1, kMax, kAware, "A", true},
      {"aware: only listed is DGVP", kIn, "Procedure", {"A", "X"}, 1, kMax, kAware, "A", false},
      {"plain: DGVP counts", kIn, "Procedure", {"A", "X"}, 1, kMax, kPlain, "A", true},
      {"aware: DGVP repeated counts", kIn, "Procedure", {"A", "A"}, 1, kMax, kAware, "A", true},
      {"aware: first listed is not DGVP", kIn, "Procedure", {"B", "A"}, 1, kMax, kAware, "A", true},
      {"aware: DGVP outside the range", kIn, "Procedure", {"A", "A"}, 2, kMax, kAware, "A", false},
      {"aware: other procedure items too", kIn, "ProcedureOld", {"A"}, 1, kMax, kAware, "A", false},
      {"aware: not a procedure item", kIn, "Diagnosis", {"A"}, 1, kMax, kAware, "A", true},
      {"all: as DataItemInList", kAll, "Procedure", {"X", "A"}, 2, 2, kPlain, {}, true},
      {"all: aware passes over DGVP", kAll, "Procedure", {"A"}, 1, kMax, kAware, "A", false},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = WithList(c.item, c.values);
    if (c.dgvp) record.SetItem("DGVP", *c.dgvp);
    EXPECT_EQ(Holds(record, Condition(c.type, c.item, &listed, c.from, c.to), c.variant), c.holds);
  }
}

TEST_F(RuleEvaluatorTest, DataItemInListOnASingleItemIgnoresTheRange) {
  const CodeList sexes{{"1", 1}};
  // The range 5 to 6 would miss a single value if it were applied.
  const auto condition = Condition(ConditionType::kDataItemInList, "SEX", &sexes, 5, 6);
  DataRecord male;
  male.SetItem("SEX", "1");
  EXPECT_TRUE(Holds(male, condition));
  DataRecord female;
  female.SetItem("SEX", "2");
  EXPECT_FALSE(Holds(female, condition));
  DataRecord absent;
  absent.List("SEX") = {"1"};  // a list item of the same name is another item
  EXPECT_FALSE(Holds(absent, condition));
  EXPECT_EQ(absent.FindItem("SEX"), nullptr);
}

TEST_F(RuleEvaluatorTest, OnlyTheAwareVariantCreatesAnEmptyDgvp) {
  const CodeList listed{{"A", 1}};
  const auto condition = Condition(ConditionType::kDataItemInList, "Procedure", &listed);
  DataRecord plain = WithList("Procedure", {"A"});
  EXPECT_TRUE(Holds(plain, condition, Variant::kPlain));
  EXPECT_EQ(plain.FindItem("DGVP"), nullptr);
  DataRecord aware = WithList("Procedure", {"A"});
  // The DGVP created by this evaluation is empty and so differs from A, which therefore still
  // counts.
  EXPECT_TRUE(Holds(aware, condition, Variant::kDgvpAware));
  ASSERT_NE(aware.FindItem("DGVP"), nullptr);
  EXPECT_EQ(*aware.FindItem("DGVP"), "");
}

// For Procedure the current codes are tested first, then the codes in ProcedureOld. A code blanked
// in the current list can thus still be found as received. The fallback needs the current list to
// exist: with ProcedureOld alone the condition fails, even though A is in it.
TEST_F(RuleEvaluatorTest, AllDataItemInListFallsBackToTheCodesAsReceived) {
  const CodeList listed{{"A", 1}};
  struct Case {
    const char* name;
    // Without a value the list is not created at all, which is not the same as an empty list.
    std::optional<ItemList> procedure;
    std::optional<ItemList> received;
    bool holds;
  };
  const Case cases[] = {
      {"listed code blanked but received", ItemList{"", "B"}, ItemList{"A", "B"}, true},
      {"listed code still present", ItemList{"A"}, std::nullopt, true},
      {"listed in neither", ItemList{"B"}, ItemList{"B"}, false},
      {"no received copy", ItemList{"B"}, std::nullopt, false},
      {"no current list at all", std::nullopt, ItemList{"A"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record;
    if (c.procedure) record.List("Procedure") = *c.procedure;
    if (c.received) record.List("ProcedureOld") = *c.received;
    EXPECT_EQ(Holds(record, Condition(ConditionType::kAllDataItemInList, "Procedure", &listed)),
              c.holds);
  }
  DataRecord single;
  single.SetItem("SEX", "A");
  // A single item is tested directly, with no received copy involved.
  EXPECT_TRUE(Holds(single, Condition(ConditionType::kAllDataItemInList, "SEX", &listed)));
}

// The condition holds when the sum is at least the threshold. A, A gives 10 when repeats count and
// 5 when they do not. A, N gives 5 - 4 = 1 and misses 2.
TEST_F(RuleEvaluatorTest, SumConditionsAddListValuesInRange) {
  const CodeList amounts{{"A", 5}, {"B", 3}, {"N", -4}};
  const auto kSum = ConditionType::kSumListValues;
  const auto kDistinct = ConditionType::kSumDistinctValues;
  struct Case {
    const char* name;
    ConditionType type;
    ItemList values;
    int32_t from;
    int32_t to;
    int16_t threshold;
    bool holds;
  };
  // Repeats are judged within the range only. For A, B, A over positions 2 to 3 the distinct sum
  // is 3 + 5 = 8, since the A at position 1 lies outside and does not use up the later one.
  const Case cases[] = {
      {"a repeated code counts twice", kSum, {"A", "A"}, 1, kMax, 10, true},
      {"a repeated code counts once", kDistinct, {"A", "A"}, 1, kMax, 10, false},
      {"distinct reaches its own sum", kDistinct, {"A", "A", "B"}, 1, kMax, 8, true},
      {"unlisted codes add nothing", kSum, {"X", "A", "Y"}, 1, kMax, 6, false},
      {"negative amounts subtract", kSum, {"A", "N"}, 1, kMax, 2, false},
      {"only the range counts", kSum, {"A", "B", "A"}, 2, 2, 3, true},
      {"only the range counts, short", kSum, {"A", "B", "A"}, 2, 2, 4, false},
      {"distinct over the range", kDistinct, {"A", "B", "A"}, 2, 3, 8, true},
      {"empty list item meets threshold 0", kSum, {}, 1, kMax, 0, true},
      {"empty list item misses threshold 1", kDistinct, {}, 1, kMax, 1, false},
      {"negative threshold", kSum, {"N"}, 1, kMax, -4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = WithList("Treat", c.values);
    EXPECT_EQ(Holds(record, Condition(c.type, "Treat", &amounts, c.from, c.to, c.threshold)),
              c.holds);
  }
  DataRecord none;
  // A missing list fails even at threshold 0, whereas an empty list reaches it with a sum of 0.
  EXPECT_FALSE(Holds(none, Condition(kSum, "Treat", &amounts, 1, kMax, 0)));
  EXPECT_FALSE(Holds(none, Condition(kDistinct, "Treat", &amounts, 1, kMax, 0)));
}

// The walk starts right after the trigger and goes on through qualifiers and blanked codes. It
// holds at the first listed qualifier and fails at any other code, so P, Y1, Z2 holds at Z2 but P,
// Q, Z2 stops at Q. L is listed but no qualifier, so it ends the walk too.
TEST_F(RuleEvaluatorTest, RelDataItemInListLooksAtTheQualifiersAfterTheTrigger) {
  const CodeList sites{{"Z2", 1}, {"L", 1}};
  // Trigger positions count from 0, unlike the range bounds: position 2 in Q, Z1, P, Z2 is P, and
  // the walk starts at Z2. Negative positions start at the first code. The text is read leniently:
  // " +0x" and an empty string give 0, and a number too large for an integer must stay past the
  // end instead of wrapping round.
  const GateCase cases[] = {
      {"approach then listed site", {"P", "Y1", "Z2", "Q"}, "Procedure", "0", true},
      {"another procedure first", {"P", "Q", "Z2"}, "Procedure", "0", false},
      {"listed but not a qualifier", {"P", "L"}, "Procedure", "0", false},
      {"blanked codes passed over", {"P", "", "Z2"}, "Procedure", "0", true},
      {"only qualifiers, none listed", {"P", "Y1", "Z1"}, "Procedure", "0", false},
      {"trigger at a later position", {"Q", "Z1", "P", "Z2"}, "Procedure", "2", true},
      {"qualifier before the trigger", {"Z2", "P"}, "Procedure", "1", false},
      {"negative position tests all", {"Z2"}, "Procedure", "-1", true},
      {"far below zero tests all", {"Z2"}, "Procedure", "-99", true},
      {"lenient position", {"P", "Z2"}, "Procedure", " +0x", true},
      {"empty position reads as 0", {"P", "Z2"}, "Procedure", "", true},
      {"position past the end", {"P", "Z2"}, "Procedure", "99999999999999999999999", false},
      {"trigger from another item", {"P", "Z2"}, "Diagnosis", "0", false},
      {"trigger field absent", {"P", "Z2"}, std::nullopt, "0", false},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HoldsAfterGate(ConditionType::kRelDataItemInList, "Procedure", sites, c), c.holds);
  }
}

TEST_F(RuleEvaluatorTest, RelDataItemInListWithoutQualifierListsStopsAtAnyCode) {
  const CodeList sites{{"Z2", 1}};
  RuleEvaluator unprepared;
  // The blank between P and Z2 is passed over even without qualifier lists, so it is Z2 itself
  // that ends the walk for the unprepared evaluator.
  DataRecord record = WithList("Procedure", {"P", "", "Z2"});
  record.SetItem("GateTriggerField", "Procedure");
  record.SetItem("GateTriggerPos", "0");
  const Rule rule{Condition(ConditionType::kRelDataItemInList, "Procedure", &sites)};
  EXPECT_FALSE(unprepared.Evaluate(record, &rule, Variant::kPlain));
  EXPECT_FALSE(unprepared.IsQualifier("Z2"));
  // The same record and rule hold once the qualifier lists are known, so those lists alone make
  // the difference.
  EXPECT_TRUE(evaluator_.Evaluate(record, &rule, Variant::kPlain));
}

// Exactly one code is tested, the one at the trigger position plus one. Nothing is passed over: in
// D1, X, D2 the X is next, and D2 is not reached.
TEST_F(RuleEvaluatorTest, NextDataItemInListTestsTheCodeRightAfterTheTrigger) {
  const CodeList second{{"D2", 1}};
  // Positions below -1 act like -1 and test the first code. At 2147483647, adding one would
  // overflow an int32_t, so that position has to be handled as past the end.
  const GateCase cases[] = {
      {"second diagnosis listed", {"D1", "D2"}, "Diagnosis", "0", true},
      {"only one diagnosis", {"D1"}, "Diagnosis", "0", false},
      {"listed code not next", {"D1", "X", "D2"}, "Diagnosis", "0", false},
      {"position -1 tests the first", {"D2"}, "Diagnosis", "-1", true},
      {"below -1 tests the first", {"D2", "X"}, "Diagnosis", "-5", true},
      {"last position has no next", {"D1", "D2"}, "Diagnosis", "1", false},
      {"position past the end", {"D1", "D2"}, "Diagnosis", "2147483647", false},
      {"field names another item", {"D1", "D2"}, "Procedure", "0", false},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HoldsAfterGate(ConditionType::kNextDataItemInList, "Diagnosis", second, c), c.holds);
  }
}

// What is left in the record shows the order of the checks: first the list item, then the trigger
// field, and the position only if the field names the condition's item.
TEST_F(RuleEvaluatorTest, GateConditionsReadTheGateItemsThroughCreatingAccess) {
  const CodeList listed{{"D2", 1}};
  for (ConditionType type :
       {ConditionType::kRelDataItemInList, ConditionType::kNextDataItemInList}) {
    DataRecord record = WithList("Diagnosis", {"D1", "D2"});
    EXPECT_FALSE(Holds(record, Condition(type, "Diagnosis", &listed)));
    ASSERT_NE(record.FindItem("GateTriggerField"), nullptr);
    // The field was absent and is created empty by the read. Empty differs from Diagnosis, so the
    // condition fails there.
    EXPECT_EQ(*record.FindItem("GateTriggerField"), "");
    EXPECT_EQ(record.FindItem("GateTriggerPos"), nullptr);  // not read once the field differs

    // A single item, or no list item, fails before the gate is read.
    DataRecord single;
    single.SetItem("SEX", "D2");
    EXPECT_FALSE(Holds(single, Condition(type, "SEX", &listed)));
    EXPECT_TRUE(single.FindItem("GateTriggerField") == nullptr);
  }
}

// A nest starts at a level-1 code and grows through the qualifiers and empty values after it,
// collecting distinct levels until their number reaches the depth. Any other code ends it, as does
// a level already collected. The code that ended it may start the next nest: in L1, Y2, Z2 the Y2
// repeats level 1, starts over, and Z2 completes depth 2.
TEST_F(RuleEvaluatorTest, NestedTestCollectsDistinctLevelsThroughQualifiers) {
  // Levels: L1 and Y2 (an approach) 1; Z2 2; Z3 3; Zm -1; P is no qualifier.
  const CodeList levels{{"L1", 1}, {"K1", 1},  {"Y2", 1}, {"Z2", 2},
                        {"Z3", 3}, {"Zm", -1}, {"P", 2}};
  const auto kPlain = Variant::kPlain;
  const auto kAware = Variant::kDgvpAware;
  struct Case {
    const char* name;
    ItemList values;
    // Passed as the condition's threshold, which this type reads as the number of distinct levels
    // needed.
    int16_t depth;
    int32_t from;
    int32_t to;
    Variant variant;
    std::optional<std::string> dgvp;
    bool holds;
  };
  // Levels are counted, not compared in order: 1 and -1 make two, so L1, Zm meets depth 2. A level
  // above the depth is ignored without ending the nest, so Z3 does not stop L1, Z3, Z2 at depth 2.
  // In the aware variant the DGVP is passed over once as the start of a nest, wherever it first
  // comes up: with DGVP L1, the second L1 in L1, L1, Z2 starts the nest that holds.
  const Case cases[] = {
      {"level 1 then site level 2", {"L1", "Z2"}, 2, 1, kMax, kPlain, {}, true},
      {"a procedure ends the nest", {"L1", "P", "Z2"}, 2, 1, kMax, kPlain, {}, false},
      {"repeated level restarts the nest", {"L1", "Y2", "Z2"}, 2, 1, kMax, kPlain, {}, true},
      {"empty values continue the nest", {"L1", "", "Z2"}, 2, 1, kMax, kPlain, {}, true},
      {"level above depth is passed over", {"L1", "Z3", "Z2"}, 2, 1, kMax, kPlain, {}, true},
      {"negative level counts", {"L1", "Zm"}, 2, 1, kMax, kPlain, {}, true},
      {"depth 3 needs three levels", {"L1", "Z2", "Z3"}, 3, 1, kMax, kPlain, {}, true},
      {"a repeated level ends the nest", {"L1", "Z2", "Zm", "Z2"}, 4, 1, kMax, kPlain, {}, false},
      {"a nest must start at level 1", {"Z2", "Z3"}, 2, 1, kMax, kPlain, {}, false},
      {"a new level-1 code starts over", {"L1", "K1", "Z2"}, 2, 1, kMax, kPlain, {}, true},
      {"depth 1: any level-1 code", {"X", "L1"}, 1, 1, kMax, kPlain, {}, true},
      {"depth 0 holds at the first in range", {"X"}, 0, 1, kMax, kPlain, {}, true},
      {"negative depth holds too", {"X"}, -3, 1, kMax, kPlain, {}, true},
      {"depth 0 with nothing in range", {"X"}, 0, 2, kMax, kPlain, {}, false},
      {"start before the range", {"L1", "Z2"}, 2, 2, kMax, kPlain, {}, false},
      {"end after the range", {"L1", "Z2"}, 2, 1, 1, kPlain, {}, false},
      {"aware: DGVP is passed over", {"L1"}, 1, 1, kMax, kAware, "L1", false},
      {"plain: DGVP counts", {"L1"}, 1, 1, kMax, kPlain, "L1", true},
      {"aware: DGVP passed over once", {"L1", "L1"}, 1, 1, kMax, kAware, "L1", true},
      {"aware: pass over waits for DGVP", {"X", "L1"}, 1, 1, kMax, kAware, "L1", false},
      {"aware: DGVP ending a nest is passed", {"K1", "Y2"}, 2, 1, kMax, kAware, "Y2", false},
      {"aware: nest after the passed DGVP", {"L1", "L1", "Z2"}, 2, 1, kMax, kAware, "L1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = WithList("Procedure", c.values);
    if (c.dgvp) record.SetItem("DGVP", *c.dgvp);
    EXPECT_EQ(Holds(record,
                    Condition(ConditionType::kNestedDataItemInList, "Procedure", &levels, c.from,
                              c.to, c.depth),
                    c.variant),
              c.holds);
  }
  // Depth 0 holds for a list with any position in range, but not for a record without the list.
  DataRecord none;
  EXPECT_FALSE(Holds(
      none, Condition(ConditionType::kNestedDataItemInList, "Procedure", &levels, 1, kMax, 0)));
}

// The record has the listed code both in Procedure and as DGVP, so the failure comes from the
// condition type and not from missing data.
TEST_F(RuleEvaluatorTest, DgvpConditionTypesFailInsteadOfStopping) {
  const CodeList listed{{"A", 1}};
  for (ConditionType type : {ConditionType::kDgvpInList, ConditionType::kNestedDgvpInList}) {
    for (Variant variant : {Variant::kPlain, Variant::kDgvpAware}) {
      DataRecord record = WithList("Procedure", {"A"});
      record.SetItem("DGVP", "A");
      EXPECT_FALSE(Holds(record, Condition(type, "Procedure", &listed, 1, kMax, 1), variant));
    }
  }
}

// A null list acts as a list without codes: nothing is found in it and each code adds nothing to a
// sum.
TEST_F(RuleEvaluatorTest, ConditionWithoutAListFindsNothing) {
  DataRecord record = WithList("Procedure", {"A"});
  record.SetItem("GateTriggerField", "Procedure");
  // With -1 the gate passes and the first code is tested, so the next-item condition fails for
  // want of a list and not because of its position.
  record.SetItem("GateTriggerPos", "-1");
  for (ConditionType type :
       {ConditionType::kDataItemInList, ConditionType::kAllDataItemInList,
        ConditionType::kNextDataItemInList, ConditionType::kNestedDataItemInList}) {
    // The threshold of 1 matters for the nested condition, which would hold at depth 0 whatever
    // the list contains.
    EXPECT_FALSE(Holds(record, Condition(type, "Procedure", nullptr, 1, kMax, 1)));
  }
  // The sum is 0 and the default threshold is 0, so the condition holds.
  EXPECT_TRUE(Holds(record, Condition(ConditionType::kSumListValues, "Procedure", nullptr)));
}

// Membership decides, not the stored value: Y1 has 0 and Zm has -1, yet both are qualifiers. The
// empty code is not one, so walks that pass over blanked codes have to test for them separately.
TEST_F(RuleEvaluatorTest, QualifiersAreTheApproachAndSiteCodes) {
  EXPECT_TRUE(evaluator_.IsQualifier("Y1"));
  EXPECT_TRUE(evaluator_.IsQualifier("Zm"));
  EXPECT_FALSE(evaluator_.IsQualifier("P"));
  EXPECT_FALSE(evaluator_.IsQualifier(""));
  EXPECT_FALSE(evaluator_.IsQualifier("y1"));
}

// Prepare picks the lists by the names Approach and Site and needs both of them. P is only in the
// list Other and so does not become a qualifier.
TEST(RuleEvaluatorPrepare, TakesTheApproachAndSiteListsOfTheData) {
  testing::LoadedFixture both({{"Lists.csv", "Approach,Y1,1\nSite,Z1,2\nOther,P,1\n"}});
  testing::LoadedFixture siteOnly({{"Lists.csv", "Site,Z1,2\nOther,P,1\n"}});
  testing::LoadedFixture approachOnly({{"Lists.csv", "Approach,Y1,1\nOther,P,1\n"}});
  ASSERT_TRUE(both.loaded()) << both.data().lastFailure();
  ASSERT_TRUE(siteOnly.loaded()) << siteOnly.data().lastFailure();
  ASSERT_TRUE(approachOnly.loaded()) << approachOnly.data().lastFailure();
  RuleEvaluator evaluator;
  ASSERT_TRUE(evaluator.Prepare(both.data()));
  EXPECT_TRUE(evaluator.IsQualifier("Y1"));
  EXPECT_TRUE(evaluator.IsQualifier("Z1"));
  EXPECT_FALSE(evaluator.IsQualifier("P"));
  for (const auto* partial : {&siteOnly, &approachOnly}) {
    // Prepared again in each pass so that there are lists to lose. Without this the second pass
    // would start from the state the first failure left, and would show nothing about dropping
    // them.
    ASSERT_TRUE(evaluator.Prepare(both.data()));
    EXPECT_FALSE(evaluator.Prepare(partial->data()));
    // A failed preparation keeps no list, from this load or the one before.
    EXPECT_FALSE(evaluator.IsQualifier("Y1"));
    EXPECT_FALSE(evaluator.IsQualifier("Z1"));
  }
}

}  // namespace
}  // namespace grouper
