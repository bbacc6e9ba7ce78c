// Behaviours of the code-deletion marker: which positions of a procedure list each
// condition type marks in the two marking modes, with qualifiers from "Approach" and
// "Site" and condition bounds that the data gives and that are not trusted.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "steps/CodeDeletionMarker.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::LoadedFixture;

// Checks which positions of a procedure list a rule blanks, by marking on a copy of the list,
// blanking the marks and comparing the whole result. ExpectMarks builds a one-condition rule from
// each table row and sends it through MarkedAndBlanked, which calls Mark and then BlankMarked.
// Later tests cover rules with several conditions, marks already set, and MarkAndBlank, which
// joins both steps and also takes the triggering code with the qualifiers behind it. A marker
// works only after Initialise has found both qualifier lists.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// As a trigger this makes trigger + 1 wrap to 0. A walk that computed its start without a check
// would then begin at the front of the list and blank its first code.
constexpr std::size_t kNoPosition = std::numeric_limits<std::size_t>::max();
constexpr MarkingMode kDelete = MarkingMode::kCodeDelete;
constexpr MarkingMode kUnbundled = MarkingMode::kUnbundled;

// Approaches Y1 and Y2, sites Z1 and Z2. "Codes" lists A, B and the approach Y1; "Levels"
// gives J and K level 1, Z1 and Z2 level 2 and Y2 level 3; "Quals" lists the site Z2.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Approach,Y2,1\n"
    "Site,Z1,1\n"
    "Site,Z2,1\n"
    "Codes,A,1\n"
    "Codes,B,1\n"
    "Codes,Y1,1\n"
    "Levels,J,1\n"
    "Levels,K,1\n"
    "Levels,Z1,2\n"
    "Levels,Z2,2\n"
    "Levels,Y2,3\n"
    "Quals,Z2,1\n";

// One condition as a case names it: its type, item, list, bounds and level limit.
struct ConditionSpec {
  ConditionType type;
  const char* list;
  // Bounds count from 1 and include both ends: 2 to 3 over {A, B, A, B} covers the second and
  // third codes. The default 1 to 99 spans every list used here.
  int32_t from = 1;
  int32_t to = 99;
  // Used as the level limit by the nested cases; the others leave it at 0.
  int16_t threshold = 0;
  const char* item = "Procedure";
};

struct MarkCase {
  const char* name;
  ConditionSpec condition;
  MarkingMode mode;
  // Counts from 0, unlike the bounds of a condition: trigger 2 in {Z2, X, A, Z2} is the A.
  std::size_t trigger;  // the position the rule matched at
  ItemList before;
  ItemList after;  // the list once the marked codes are blanked
};

class CodeDeletionMarkerTest : public ::testing::Test {
 protected:
  CodeDeletionMarkerTest() : loaded_({{"Lists.csv", kLists}}) {
    // Checked apart from Initialise, so that a fixture that fails to load is not mistaken for a
    // marker that refuses good data.
    EXPECT_TRUE(loaded_.loaded()) << loaded_.data().lastFailure();
    EXPECT_TRUE(marker_.Initialise(loaded_.data(), status_)) << status_.Text();
  }

  // The code list belongs to loaded_, so a condition built here must not outlive the fixture.
  RuleCondition Condition(const ConditionSpec& spec) const {
    return RuleCondition{spec.type, spec.item, loaded_.data().FindList(spec.list),
                         spec.from, spec.to,   spec.threshold};
  }

  // The list after marking `rule` from an empty mark set and blanking the marks.
  ItemList MarkedAndBlanked(const Rule& rule, MarkingMode mode, std::size_t trigger,
                            ItemList procedures) const {
    // Starts without a size; Mark has to bring it to the length of the list, which the check below
    // confirms even where nothing gets marked. The procedures are a by-value copy, so the case's
    // own list stays as it was.
    PositionMarks marks;
    marker_.Mark(trigger, &rule, procedures, marks, mode);
    EXPECT_EQ(marks.size(), procedures.size());
    BlankMarked(marks, procedures);
    return procedures;
  }

  void ExpectMarks(const std::vector<MarkCase>& cases) const {
    for (const MarkCase& c : cases) {
      SCOPED_TRACE(c.name);
      const Rule rule{Condition(c.condition)};
      EXPECT_EQ(MarkedAndBlanked(rule, c.mode, c.trigger, c.before), c.after);
    }
  }

  LoadedFixture loaded_;
  PrepareStatus status_;
  CodeDeletionMarker marker_;
};

// The modes differ in where they stop. Code-delete goes on through all positions within the bounds
// and blanks the listed codes. Unbundled stops at the first listed code that is not a qualifier,
// then takes the unbroken run of qualifiers after it: in {X, A, Y1, Z1, B}, A starts the run, Y1
// and Z1 join it, and B ends it although it is listed.
TEST_F(CodeDeletionMarkerTest, DataItemInListMarksListedCodesAndInUnbundledModeTheirQualifiers) {
  const ConditionType kType = ConditionType::kDataItemInList;
  // In {Y1, Z2, A, Z1, C}, Y1 is listed and blanked, but as a qualifier it starts no run, so Z2
  // stays; A then starts one and takes Z1. The upper bound limits the search for the start, not
  // the run: with bounds 1 to 1, {A, Z1, Y2, B} still loses Z1 and Y2.
  ExpectMarks({
      {"code-delete: every listed code, a listed qualifier too",
       {kType, "Codes"},
       kDelete,
       0,
       {"X", "A", "Y1", "B", "Z1"},
       {"X", "", "", "", "Z1"}},
      {"unbundled: the first listed code and the qualifiers after it",
       {kType, "Codes"},
       kUnbundled,
       0,
       {"X", "A", "Y1", "Z1", "B"},
       {"X", "", "", "", "B"}},
      {"unbundled: a listed qualifier does not start the run of qualifiers",
       {kType, "Codes"},
       kUnbundled,
       0,
       {"Y1", "Z2", "A", "Z1", "C"},
       {"", "Z2", "", "", "C"}},
      {"unbundled: an empty entry ends the run",
       {kType, "Codes"},
       kUnbundled,
       0,
       {"A", "", "Z1", "B"},
       {"", "", "Z1", "B"}},
      {"unbundled: the qualifiers are taken beyond the last position tested",
       {kType, "Codes", 1, 1},
       kUnbundled,
       0,
       {"A", "Z1", "Y2", "B"},
       {"", "", "", "B"}},
      {"code-delete: only positions within the bounds",
       {kType, "Codes", 2, 3},
       kDelete,
       0,
       {"A", "B", "A", "B"},
       {"A", "", "", "B"}},
      {"unbundled: the run starts at the first listed code within the bounds",
       {kType, "Codes", 3, 9},
       kUnbundled,
       0,
       {"A", "Z1", "B", "Z2", "A"},
       {"A", "Z1", "", "", "A"}},
  });
}

// A lower bound below 1 acts as 1, an upper bound past the end stops at the last code, and a range
// whose upper bound is below its lower one covers nothing. The extremes are there for the
// arithmetic: turning the lowest int32_t into a zero-based position by subtracting 1 would
// overflow, so the bound has to be limited first.
TEST_F(CodeDeletionMarkerTest, UntrustedBoundsMarkOnlyInsideTheList) {
  const ConditionType kType = ConditionType::kDataItemInList;
  ExpectMarks({
      {"from 0", {kType, "Codes", 0, 2}, kDelete, 0, {"A", "B", "A"}, {"", "", "A"}},
      {"from negative", {kType, "Codes", -5, 2}, kDelete, 0, {"A", "B", "A"}, {"", "", "A"}},
      {"from the lowest", {kType, "Codes", kMin, kMax}, kDelete, 0, {"A", "X"}, {"", "X"}},
      {"to past the end", {kType, "Codes", 1, kMax}, kDelete, 0, {"A", "X", "B"}, {"", "X", ""}},
      {"from greater than to",
       {kType, "Codes", 3, 2},
       kDelete,
       0,
       {"A", "B", "A"},
       {"A", "B", "A"}},
      {"from past the end", {kType, "Codes", 10, 20}, kUnbundled, 0, {"A", "Z1"}, {"A", "Z1"}},
      {"to negative", {kType, "Codes", 1, kMin}, kUnbundled, 0, {"A", "Z1"}, {"A", "Z1"}},
      {"an empty list", {kType, "Codes", kMin, kMax}, kUnbundled, 0, {}, {}},
      {"nested from 0 and to past the end",
       {ConditionType::kNestedDataItemInList, "Levels", 0, kMax, 2},
       kUnbundled,
       0,
       {"J", "Z1"},
       {"", ""}},
      {"nested from greater than to",
       {ConditionType::kNestedDataItemInList, "Levels", 2, 1, 2},
       kUnbundled,
       0,
       {"J", "Z1"},
       {"J", "Z1"}},
  });
}

// A level-1 code opens a nest, qualifiers join it, and a new level-1 code replaces it. Marks are
// set only for the nest still open when the walk ends: in {J, Z1, X, K, Z2}, X drops J and Z1, so
// only K and Z2 are blanked. Marking codes as they are met would wrongly blank J and Z1 too.
TEST_F(CodeDeletionMarkerTest, NestedDataItemInListKeepsTheNestOpenAtTheEndOfTheWalk) {
  const ConditionType kType = ConditionType::kNestedDataItemInList;
  // With limit 2, Y2 at level 3 stays outside the nest in code-delete mode but does not drop it,
  // so J and Z1 are still blanked. The upper bound ends the nest as well, unlike the run of
  // DataItemInList: with bounds 1 to 2, {J, Z1, Z2} keeps its Z2. Limits 1 and 0 differ on a
  // leading X: limit 1 passes over it and reaches J, limit 0 ends the walk there.
  ExpectMarks({
      {"code-delete: only qualifiers of the nest's level join it",
       {kType, "Levels", 1, 99, 2},
       kDelete,
       0,
       {"J", "Z1", "Y2"},
       {"", "", "Y2"}},
      {"unbundled: every qualifier joins the nest",
       {kType, "Levels", 1, 99, 2},
       kUnbundled,
       0,
       {"J", "Z1", "Y2"},
       {"", "", ""}},
      {"a code that is not a qualifier drops the open nest",
       {kType, "Levels", 1, 99, 2},
       kUnbundled,
       0,
       {"J", "Z1", "X"},
       {"J", "Z1", "X"}},
      {"an empty entry drops the open nest too",
       {kType, "Levels", 1, 99, 2},
       kUnbundled,
       0,
       {"J", "", "Z1"},
       {"J", "", "Z1"}},
      {"a later level-1 code starts a new nest",
       {kType, "Levels", 1, 99, 2},
       kDelete,
       0,
       {"J", "Z1", "X", "K", "Z2"},
       {"J", "Z1", "X", "", ""}},
      {"a level-1 code right after a nest starts the next one",
       {kType, "Levels", 1, 99, 2},
       kDelete,
       0,
       {"J", "Z1", "K", "Z2"},
       {"J", "Z1", "", ""}},
      {"the last position tested ends the walk with the nest kept",
       {kType, "Levels", 1, 2, 3},
       kUnbundled,
       0,
       {"J", "Z1", "Z2"},
       {"", "", "Z2"}},
      {"positions before the first tested are passed over",
       {kType, "Levels", 2, 99, 2},
       kDelete,
       0,
       {"J", "K", "Z1"},
       {"J", "", ""}},
      {"level limit 1: the walk ends at the first level-1 code",
       {kType, "Levels", 1, 99, 1},
       kDelete,
       0,
       {"X", "J", "Z1", "K"},
       {"X", "", "Z1", "K"}},
      {"level limit 0: the walk ends after the first position tested",
       {kType, "Levels", 1, 99, 0},
       kDelete,
       0,
       {"X", "J"},
       {"X", "J"}},
      {"level limit 0 with a level-1 code first",
       {kType, "Levels", 1, 99, 0},
       kDelete,
       0,
       {"J", "Z1"},
       {"", "Z1"}},
      {"a level above 1 never starts a nest",
       {kType, "Levels", 1, 99, 2},
       kUnbundled,
       0,
       {"Z1", "Y2"},
       {"Z1", "Y2"}},
  });
}

// The walk begins one past the trigger and marks at most one position. Code-delete passes over
// qualifiers that are not listed, so {A, Y1, Z2, Z2} loses its first Z2 and keeps Y1 and the
// second Z2. Unbundled does not consult the list and takes Y1 at once. In both modes a code that
// is no qualifier, or an empty entry, ends the walk.
TEST_F(CodeDeletionMarkerTest, RelDataItemInListMarksOneQualifierAfterTheTrigger) {
  const ConditionType kType = ConditionType::kRelDataItemInList;
  // Bounds 5 to 1 would cover nothing if they were applied, yet Z2 is blanked, because the
  // position depends on the trigger alone.
  ExpectMarks({
      {"code-delete: the first listed qualifier",
       {kType, "Quals"},
       kDelete,
       0,
       {"A", "Y1", "Z2", "Z2"},
       {"A", "Y1", "", "Z2"}},
      {"unbundled: the first qualifier",
       {kType, "Quals"},
       kUnbundled,
       0,
       {"A", "Y1", "Z2"},
       {"A", "", "Z2"}},
      {"a code that is not a qualifier ends the walk",
       {kType, "Quals"},
       kDelete,
       0,
       {"A", "B", "Z2"},
       {"A", "B", "Z2"}},
      {"an empty entry ends the walk",
       {kType, "Quals"},
       kUnbundled,
       0,
       {"A", "", "Z2"},
       {"A", "", "Z2"}},
      {"the walk starts after the trigger",
       {kType, "Quals"},
       kDelete,
       2,
       {"Z2", "X", "A", "Z2"},
       {"Z2", "X", "A", ""}},
      {"bounds are ignored", {kType, "Quals", 5, 1}, kDelete, 0, {"A", "Z2"}, {"A", ""}},
      {"from the last code", {kType, "Quals"}, kUnbundled, 2, {"A", "Z2", "Z2"}, {"A", "Z2", "Z2"}},
      {"from beyond the list", {kType, "Quals"}, kUnbundled, 7, {"A", "Z2"}, {"A", "Z2"}},
      {"from the largest position", {kType, "Quals"}, kUnbundled, kNoPosition, {"Z2"}, {"Z2"}},
  });
}

// Looks at a single position, trigger + 1, and never searches further. Code-delete needs that code
// to be in the list, so Z1 stays; unbundled takes it unseen, so X goes although it is neither
// listed nor a qualifier. A trigger on the last code or beyond has no such position.
TEST_F(CodeDeletionMarkerTest, NextDataItemInListMarksOnlyTheCodeAfterTheTrigger) {
  const ConditionType kType = ConditionType::kNextDataItemInList;
  ExpectMarks({
      {"code-delete: a listed next code",
       {kType, "Quals"},
       kDelete,
       0,
       {"A", "Z2", "Z2"},
       {"A", "", "Z2"}},
      {"code-delete: a next code not listed",
       {kType, "Quals"},
       kDelete,
       0,
       {"A", "Z1"},
       {"A", "Z1"}},
      {"unbundled: whatever the next code",
       {kType, "Quals"},
       kUnbundled,
       0,
       {"A", "X", "B"},
       {"A", "", "B"}},
      {"after a later trigger", {kType, "Quals"}, kDelete, 1, {"Z2", "A", "Z2"}, {"Z2", "A", ""}},
      {"the last code has no next one", {kType, "Quals"}, kUnbundled, 1, {"A", "X"}, {"A", "X"}},
      {"from beyond the list", {kType, "Quals"}, kUnbundled, 5, {"A", "X"}, {"A", "X"}},
      {"from the largest position", {kType, "Quals"}, kUnbundled, kNoPosition, {"A"}, {"A"}},
  });
}

TEST_F(CodeDeletionMarkerTest, OtherConditionsAndOtherItemsMarkNothing) {
  // The codes are chosen so that a condition wrongly let through would show: A and B are in Codes,
  // Z2 follows the trigger at position 0, and J with Z1 forms a nest that is open at the end.
  const ItemList procedures{"A", "Z2", "B", "J", "Z1"};
  // Item names are compared whole and with their case: neither ProcedureOld nor procedure counts
  // as Procedure.
  ExpectMarks({
      {"AllDataItemInList, code-delete",
       {ConditionType::kAllDataItemInList, "Codes"},
       kDelete,
       0,
       procedures,
       procedures},
      {"AllDataItemInList, unbundled",
       {ConditionType::kAllDataItemInList, "Codes"},
       kUnbundled,
       0,
       procedures,
       procedures},
      {"True", {ConditionType::kTrue, "Codes"}, kUnbundled, 0, procedures, procedures},
      {"SumListValues",
       {ConditionType::kSumListValues, "Codes"},
       kDelete,
       0,
       procedures,
       procedures},
      {"SumDistinctValues",
       {ConditionType::kSumDistinctValues, "Codes"},
       kDelete,
       0,
       procedures,
       procedures},
      {"DataItemInList on ProcedureOld",
       {ConditionType::kDataItemInList, "Codes", 1, 99, 0, "ProcedureOld"},
       kDelete,
       0,
       procedures,
       procedures},
      {"NextDataItemInList on Diagnosis",
       {ConditionType::kNextDataItemInList, "Quals", 1, 99, 0, "Diagnosis"},
       kUnbundled,
       0,
       procedures,
       procedures},
      {"NestedDataItemInList on procedure in lower case",
       {ConditionType::kNestedDataItemInList, "Levels", 1, 99, 2, "procedure"},
       kUnbundled,
       0,
       procedures,
       procedures},
  });
}

// The first condition marks A at position 1 and the third marks Z2 as the code after the trigger.
// B is in Codes and within 1 to 99, and it survives only because the second condition is on
// Diagnosis.
TEST_F(CodeDeletionMarkerTest, ARuleMarksWhatAllItsConditionsReferTo) {
  const Rule rule{Condition({ConditionType::kDataItemInList, "Codes", 1, 1}),
                  Condition({ConditionType::kDataItemInList, "Codes", 1, 99, 0, "Diagnosis"}),
                  Condition({ConditionType::kNextDataItemInList, "Quals"})};
  EXPECT_EQ(MarkedAndBlanked(rule, kDelete, 0, {"A", "Z2", "B"}), (ItemList{"", "", "B"}));
}

TEST_F(CodeDeletionMarkerTest, MarksAddToThoseAlreadySet) {
  const Rule rule{Condition({ConditionType::kDataItemInList, "Codes"})};
  ItemList procedures{"X", "A", "Y"};
  PositionMarks marks(procedures.size());
  // X is in no list here, so its position is blanked at the end only if Mark keeps the bit set
  // beforehand while it adds the one for A.
  marks.set(0);
  marker_.Mark(0, &rule, procedures, marks, kDelete);
  BlankMarked(marks, procedures);
  EXPECT_EQ(procedures, (ItemList{"", "", "Y"}));
}

TEST_F(CodeDeletionMarkerTest, BlankingIgnoresMarksBeyondTheList) {
  // Eight marks over a list of two: position 1 blanks B, while position 7 has no code, and writing
  // there would run past the end of the list.
  PositionMarks marks(8);
  marks.set(1);
  marks.set(7);
  ItemList procedures{"A", "B"};
  BlankMarked(marks, procedures);
  EXPECT_EQ(procedures, (ItemList{"A", ""}));
}

// Without rules, only the step for the code itself is at work. In {Z1, C, Z1, D, Z2} with trigger
// 1 it blanks C and the Z1 behind it and stops at D, so the Z1 before it and the Z2 after D stay.
// An empty entry does not end this run, unlike the runs that conditions mark: {A, "", Y1} loses
// its Y1.
TEST_F(CodeDeletionMarkerTest, MarkAndBlankTakesTheCodeWithTheQualifiersAfterIt) {
  const TriggerChoice noRules{nullptr, nullptr};
  struct Case {
    const char* name;
    std::size_t trigger;
    ItemList before;
    ItemList after;
  };
  const Case cases[] = {
      {"two approach codes follow", 0, {"A", "Y1", "Y2", "B"}, {"", "", "", "B"}},
      {"an empty entry is passed over", 0, {"A", "", "Y1"}, {"", "", ""}},
      {"a site then another code", 1, {"Z1", "C", "Z1", "D", "Z2"}, {"Z1", "", "", "D", "Z2"}},
      {"the last code", 1, {"A", "C"}, {"A", ""}},
      {"a trigger beyond the list", 2, {"A", "C"}, {"A", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases are const and MarkAndBlank writes into the list it is given, so each case works on
    // a copy.
    ItemList procedures = c.before;
    marker_.MarkAndBlank(c.trigger, noRules, procedures);
    EXPECT_EQ(procedures, c.after);
  }
}

TEST_F(CodeDeletionMarkerTest, MarkAndBlankMarksTheTriggerRuleAndTheCandidateRuleInUnbundledMode) {
  // X is not in Quals, so it is blanked only because the mode is unbundled; code-delete would keep
  // it.
  const Rule nextCode{Condition({ConditionType::kNextDataItemInList, "Quals"})};
  // Positions 2 to 9 begin at X. Neither X nor C is in Codes, so the first listed code is B at
  // position 4, and Z1 joins it before D ends the run.
  const Rule listedCodes{Condition({ConditionType::kDataItemInList, "Codes", 2, 9})};
  const TriggerGroup group{&nextCode, {}, {}};
  const TriggerCandidate candidate{"HRG", "", &listedCodes, {}};
  // The trigger rule takes X (unbundled: whatever the next code); the candidate's rule
  // takes B with the site after it; the code itself takes its own site.
  ItemList procedures{"U", "X", "C", "B", "Z1", "D"};
  // The trigger rule is reached through the group and the second rule through the candidate. U
  // goes as the triggering code itself, and C stays because none of the three steps refers to it.
  marker_.MarkAndBlank(0, TriggerChoice{&group, &candidate}, procedures);
  EXPECT_EQ(procedures, (ItemList{"", "", "C", "", "", "D"}));
}

// A prepared marker would blank A in both calls. Here MarkAndBlank leaves even the triggering code
// in place, so a failed preparation can never lead to a partly blanked list.
TEST_F(CodeDeletionMarkerTest, UnpreparedMarkerMarksNothing) {
  CodeDeletionMarker unprepared;
  EXPECT_FALSE(unprepared.ready());
  const Rule rule{Condition({ConditionType::kDataItemInList, "Codes"})};
  ItemList procedures{"A", "Z1"};
  PositionMarks marks(procedures.size());
  unprepared.Mark(0, &rule, procedures, marks, kDelete);
  EXPECT_TRUE(marks.none());
  unprepared.MarkAndBlank(0, TriggerChoice{nullptr, nullptr}, procedures);
  EXPECT_EQ(procedures, (ItemList{"A", "Z1"}));
}

TEST_F(CodeDeletionMarkerTest, InitialiseNeedsBothQualifierListsAndForgetsAnEarlierOne) {
  LoadedFixture noSite({{"Lists.csv", "Approach,Y1,1\n"}});
  LoadedFixture noApproach({{"Lists.csv", "Site,Z1,1\n"}});
  // Both data sets must load, so that the refusals below come from the list each one lacks.
  ASSERT_TRUE(noSite.loaded());
  ASSERT_TRUE(noApproach.loaded());
  struct Case {
    const char* name;
    const ReferenceData& data;
    const char* problem;
  };
  const Case cases[] = {{"no Site", noSite.data(), "no list Site"},
                        {"no Approach", noApproach.data(), "no list Approach"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodeDeletionMarker marker;
    PrepareStatus good;
    // The marker is first prepared with good data, so the refusal that follows has earlier lists
    // to forget. It reports into a fresh status, which then holds the text of the second call
    // alone.
    ASSERT_TRUE(marker.Initialise(loaded_.data(), good));
    PrepareStatus status;
    EXPECT_FALSE(marker.Initialise(c.data, status));
    EXPECT_EQ(status.Text(), c.problem);
    EXPECT_FALSE(marker.ready());
    // Y1 is an approach in the first data set and in the one without Site. A false answer shows
    // that neither the earlier list nor a half-finished new one stays in use.
    EXPECT_FALSE(marker.IsQualifier("Y1"));
  }
}

}  // namespace
}  // namespace grouper
