// Behaviours of the burns step over small enciphered reference data.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/apc/BurnsStep.h"
#include "records/DataRecord.h"
#include "records/MessageTable.h"
#include "rules/RuleEvaluator.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"
#include "support/RefusedInitialise.h"

namespace grouper {
namespace {

using testing::ItemText;
using testing::LoadedFixture;
using Text = std::optional<std::string>;  // nullopt: the item is absent

// T20 and T25 are both in BurnDiag, but T25 is also in Scalds, so one primary code can satisfy two
// candidates of the first burns group and the order of the trigger rows decides between them.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Site,Z1,1\n"
    "Male,1,1\n"
    "BurnDiag,T20,1\n"
    "BurnDiag,T25,1\n"
    "Unspecified,T30,1\n"
    "Odd,T31,1\n"
    "LargeArea,T315,1\n"
    "Scalds,T25,1\n"
    "Graft,S1,1\n"
    "Child,5,1\n";

// The two LargeBurn rows have to hold together: the first diagnosis in BurnDiag and a later one,
// positions 2 to 99, in LargeArea. T20 with T315 satisfies both rows, while T20 alone fails the
// second and falls through to BurnPrimary. Grafted looks at positions 1 to 99, so S1 counts
// wherever it is coded among the procedures.
constexpr const char* kRules =
    "Always,True,SEX,1,1,0,Male\n"
    "IsMale,DataItemInList,SEX,1,1,0,Male\n"
    "BurnPrimary,DataItemInList,Diagnosis,1,1,0,BurnDiag\n"
    "BurnUnspecified,DataItemInList,Diagnosis,1,1,0,Unspecified\n"
    "BurnOdd,DataItemInList,Diagnosis,1,1,0,Odd\n"
    "LargeBurn,DataItemInList,Diagnosis,1,1,0,BurnDiag\n"
    "LargeBurn,DataItemInList,Diagnosis,2,99,0,LargeArea\n"
    "Scald,DataItemInList,Diagnosis,1,1,0,Scalds\n"
    "Grafted,DataItemInList,Procedure,1,99,0,Graft\n"
    "IsChild,DataItemInList,Age,1,1,0,Child\n";

// One group of burns candidates, then a group for men only; the refinements of JB12 and
// JB14.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "Core7,Default,0,BurnUnspecified,UZ15Z,,Always,UZ15\n"
    "Core7,Default,0,BurnOdd,UZ16Z,,Always,UZ01\n"
    "Core7,Default,0,LargeBurn,JB11Z,,Always,JB11\n"
    "Core7,Default,0,Scald,JB14C,,Always,JB14\n"
    "Core7,Default,0,BurnPrimary,JB12C,,Always,JB12\n"
    "Core7,Default,0,Always,JB13Z,,IsMale,\n"
    "Core3,HRG6,JB12,Grafted,JB12A,,Always,\n"
    "Core3,HRG6,JB12,IsChild,JB12B,,Always,\n"
    "Core3,HRG6,JB14,Always,UZ17Z,,Always,UZ15\n"
    "Core3,HRG6,JB11,IsMale,JB11A,,IsMale,\n";

// The whole text is compared, so a change of wording or spacing in the message table fails the
// burns test.
constexpr const char* kBurnsMessage =
    "UZ15 - Burns primary diagnosis code of unspecified body region or with no subsequent total "
    "body surface area(TBSA) code";

// GoogleTest builds a new fixture for each test, so a step initialised here carries nothing over
// from one test to the next.
class BurnsStepTest : public testing::PreparedStepTest {
 protected:
  BurnsStepTest() : PreparedStepTest(Files(kLists, kTriggers)) {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(step_.Initialise(&evaluator_, loaded_.data(), status_));
  }

  // The rules stay fixed while lists and triggers vary, so a test can leave out one trigger table
  // and keep the rest of the reference data loadable.
  static testing::FixtureFiles Files(const std::string& lists, const std::string& triggers) {
    return {{"Lists.csv", lists}, {"RuleDefs.csv", kRules}, {"TriggerAndRulesToHrg.csv", triggers}};
  }

  // The default sex 2 is not in Male and the default age 40 is not in Child, so IsMale and IsChild
  // fail unless a case passes sex 1 or age 5.
  static DataRecord Episode(const ItemList& diagnoses, const ItemList& procedures = {},
                            const char* sex = "2", const char* age = "40") {
    DataRecord record;
    record.List("Diagnosis") = diagnoses;
    record.List("Procedure") = procedures;
    record.SetItem("SEX", sex);
    record.SetItem("Age", age);
    return record;
  }

  BurnsStep step_;
};

// The entry Core7 Default 0 gives a first HRG, and the stem of that entry then selects the Core3
// HRG6 refinements. T20 fails the first four candidates, reaches JB12C, and stem JB12 offers JB12A
// for a graft and JB12B for a child; when neither holds, JB12C stays.
TEST_F(BurnsStepTest, BurnsEntryThenRefinementByTheHrgStem) {
  struct Case {
    const char* name;
    DataRecord record;
    StepOutcome outcome;
    Text burnHrg;
    bool burnsError;
  };
  // T25 meets Scald before BurnPrimary, so it becomes JB14C and is then refined to UZ17Z: the
  // outcome is an error HRG, yet no error is added, although that refinement row also carries
  // UZ15. With X1 the whole first group fails; sex 1 then opens the second group and gives JB13Z,
  // while sex 2 opens nothing and leaves BurnHRG absent.
  const Case cases[] = {
      {"unspecified burn: the UZ15 error", Episode({"T30"}), StepOutcome::kErrorHrg, "UZ15Z", true},
      {"error HRG of another error code adds no error", Episode({"T31"}), StepOutcome::kErrorHrg,
       "UZ16Z", false},
      {"stem without a holding refinement", Episode({"T20", "T315"}), StepOutcome::kMatched,
       "JB11Z", false},
      {"refined by a skin graft", Episode({"T20"}, {"X1", "S1"}), StepOutcome::kMatched, "JB12A",
       false},
      {"refined for a child", Episode({"T20"}, {}, "2", "5"), StepOutcome::kMatched, "JB12B",
       false},
      {"no refinement holds", Episode({"T20"}), StepOutcome::kMatched, "JB12C", false},
      {"refined to an error HRG: no error", Episode({"T25"}), StepOutcome::kErrorHrg, "UZ17Z",
       false},
      {"a later group, empty stem", Episode({"X1"}, {}, "1"), StepOutcome::kMatched, "JB13Z",
       false},
      {"no group holds", Episode({"X1"}), StepOutcome::kNoMatch, std::nullopt, false},
      {"no diagnoses at all", Episode({}), StepOutcome::kNoMatch, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run writes to the record and the cases are const, so each case works on a copy.
    DataRecord record = c.record;
    EXPECT_EQ(step_.Run(record), c.outcome);
    EXPECT_EQ(ItemText(record, "BurnHRG"), c.burnHrg);
    // ASSERT rather than EXPECT, because front() below must not be called on an empty error list.
    ASSERT_EQ(record.errors().size(), c.burnsError ? 1u : 0u);
    if (!c.burnsError) continue;
    const GroupingError& error = record.errors().front();
    // The error names the Diagnosis field but carries neither the offending code nor its position;
    // both texts are empty.
    EXPECT_EQ(error.field, "Diagnosis");
    EXPECT_EQ(error.value, "");
    EXPECT_EQ(error.index, "");
    EXPECT_EQ(MessageText(error.code), kBurnsMessage);
    EXPECT_EQ(error.section, Section::kEpisode);
  }
}

// The graft S1 stands at position 2 while the preset position is 1, so a step that recorded its
// own match in the gate items would be noticed.
TEST_F(BurnsStepTest, LeavesTheGateItemsAsTheyAre) {
  DataRecord record = Episode({"T20"}, {"X1", "S1"});
  record.SetItem("GateTriggerField", "Procedure");
  record.SetItem("GateTriggerPos", "1");
  EXPECT_EQ(step_.Run(record), StepOutcome::kMatched);
  EXPECT_EQ(ItemText(record, "GateTriggerField"), "Procedure");
  EXPECT_EQ(ItemText(record, "GateTriggerPos"), "1");

  // Without preset items the step must not create them either.
  DataRecord bare = Episode({"T20"});
  EXPECT_EQ(step_.Run(bare), StepOutcome::kMatched);
  EXPECT_EQ(bare.FindItem("GateTriggerField"), nullptr);
}

// An earlier BurnHRG does not stop the step: the new result overwrites it.
TEST_F(BurnsStepTest, ReplacesAnEarlierBurnHrg) {
  DataRecord record = Episode({"T20"});
  record.SetItem("BurnHRG", "XX01A");
  EXPECT_EQ(step_.Run(record), StepOutcome::kMatched);
  EXPECT_EQ(ItemText(record, "BurnHRG"), "JB12C");
}

// Each fixture lacks something the step needs: noValue files Core7 Default under 1 instead of 0,
// noBurns has no Core7, noRefinement has no Core3, and neither has only a Core1 row.
TEST_F(BurnsStepTest, InitialiseNeedsTheBurnsEntryAndTheRefinementTable) {
  LoadedFixture noValue(
      Files(kLists,
            "Header\nCore7,Default,1,Always,JB13Z,,Always,\nCore3,HRG6,JB12,Always,A,,Always,\n"));
  LoadedFixture noBurns(Files(kLists, "Header\nCore3,HRG6,JB12,Always,JB12A,,Always,\n"));
  LoadedFixture noRefinement(Files(kLists, "Header\nCore7,Default,0,Always,JB13Z,,Always,\n"));
  LoadedFixture neither(Files(kLists, "Header\nCore1,ICD,T20,Always,AA01A,,Always,\n"));
  // Pointers are listed because an initializer list of the fixtures themselves would copy them.
  // The check shows that the data loads, so a later refusal comes from the step and not from the
  // loader.
  for (const LoadedFixture* fixture : {&noValue, &noBurns, &noRefinement, &neither}) {
    ASSERT_TRUE(fixture->loaded()) << fixture->data().lastFailure();
  }
  // With both tables absent the expected text names Core7 and Core3, joined by a semicolon, so
  // Initialise has to go on checking after the first problem.
  testing::ExpectRefusedAndForgotten<BurnsStep>(
      evaluator_, loaded_.data(),
      {{"no evaluator", nullptr, loaded_.data(), "the burns step has no rule evaluator"},
       {"no value 0", &evaluator_, noValue.data(),
        "the trigger table Core7 field Default has no entry 0"},
       {"no grouping Core7", &evaluator_, noBurns.data(), "no trigger table Core7"},
       {"no grouping Core3", &evaluator_, noRefinement.data(), "no trigger table Core3"},
       {"neither", &evaluator_, neither.data(), "no trigger table Core7; no trigger table Core3"}},
      Episode({"T20"}), "BurnHRG");
}

}  // namespace
}  // namespace grouper
