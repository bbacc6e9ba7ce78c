// Behaviours of the multiple trauma step over small enciphered reference data.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/apc/TraumaStep.h"
#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"
#include "support/RefusedInitialise.h"

namespace grouper {
namespace {

using testing::ItemText;
using testing::LoadedFixture;
using Text = std::optional<std::string>;  // nullopt: the item is absent

// Files() puts these two lists in front of each Lists.csv, including those of the fixtures that
// leave out other lists.
constexpr const char* kQualifiers =
    "Approach,Y1,1\n"
    "Site,Z1,1\n";

// Trauma ranks: PB and PC 5, PA 2, PU 1, PZ 0, PN -3.
constexpr const char* kLists =
    "MTPH,PA,2\n"
    "MTPH,PB,5\n"
    "MTPH,PC,5\n"
    "MTPH,PU,1\n"
    "MTPH,PZ,0\n"
    "MTPH,PN,-3\n"
    "Male,1,1\n"
    "SecondInjury,S2,1\n"
    "Side,Q1,1\n";

// The last column names the list searched. The "Next" rules look at the entry after the gate: with
// the gate on PB in PA, PB, Q1, NextIsSide tests Q1, which is in Side. They hold only if the step
// has set the gate before it evaluates them.
constexpr const char* kRules =
    "Always,True,SEX,1,1,0,Male\n"
    "IsMale,DataItemInList,SEX,1,1,0,Male\n"
    "NextIsInjury,NextDataItemInList,Diagnosis,1,1,0,SecondInjury\n"
    "NextIsSide,NextDataItemInList,Procedure,1,1,0,Side\n";

// The first line is a header. Rows for the same code are candidates tried in order: S1 gives VA06Z
// if an injury follows, otherwise VA07Z for a male. Text in the last column makes the HRG an error
// HRG. S9 stands under Core1 alone, so a step that reads Core4 finds no entry for it.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "Core4,ICD,S1,NextIsInjury,VA06Z,,Always,\n"
    "Core4,ICD,S1,IsMale,VA07Z,,Always,\n"
    "Core4,ICD,SU,Always,UZ01Z,,Always,UZ01\n"
    "Core4,OPCS,PA,Always,VA02Z,,Always,\n"
    "Core4,OPCS,PB,NextIsSide,VA01Z,,Always,\n"
    "Core4,OPCS,PC,Always,VA03Z,,Always,\n"
    "Core4,OPCS,PZ,Always,VA04Z,,Always,\n"
    "Core4,OPCS,PU,Always,UZ05Z,,Always,UZ05\n"
    "Core1,ICD,S9,Always,AA01A,,Always,\n";

class TraumaStepTest : public testing::PreparedStepTest {
 protected:
  // Files is static, so it can be called here, before the members of this class exist. The base
  // class provides the loaded data, the evaluator and the status.
  TraumaStepTest() : PreparedStepTest(Files(kLists, kTriggers)) {
    EXPECT_TRUE(step_.Initialise(&evaluator_, loaded_.data(), status_));
  }

  static testing::FixtureFiles Files(const std::string& lists, const std::string& triggers) {
    return {{"Lists.csv", kQualifiers + lists},
            {"RuleDefs.csv", kRules},
            {"TriggerAndRulesToHrg.csv", triggers}};
  }

  // The default sex "2" is not in the Male list, so IsMale fails unless a case passes "1".
  static DataRecord Episode(const ItemList& diagnoses, const ItemList& procedures,
                            const char* sex = "2") {
    DataRecord record;
    record.List("Diagnosis") = diagnoses;
    record.List("Procedure") = procedures;
    record.SetItem("SEX", sex);
    return record;
  }

  TraumaStep step_;
};

TEST_F(TraumaStepTest, FirstDiagnosisThenDominantTraumaProcedure) {
  // An absent item differs from a blank one here: std::nullopt equals no text, not even "".
  const Text none;
  struct Case {
    const char* name;
    ItemList diagnoses;
    ItemList procedures;
    const char* sex;
    StepOutcome outcome;
    Text traumaHrg;
    Text dominant;
    const char* gatePos;
    const char* gateField;
  };
  // The gate first stands on diagnosis 0 and moves to the dominant procedure if there is one. In
  // PA, PB, Q1 the ranks are 2, 5 and none, so it moves to position 1 and Q1 lets VA01Z hold. With
  // Q2 no candidate holds: VA06Z stays, but the gate and DomTraumaProcedure still name PB. PN with
  // rank -3 does not count as a trauma procedure, whereas PZ with rank 0 does. Blanks and
  // separators keep their positions, so PA after two of them is at 2.
  const Case cases[] = {
      {"diagnosis only, its rules see the gate",
       {"S1", "S2"},
       {},
       "2",
       StepOutcome::kMatched,
       "VA06Z",
       none,
       "0",
       "Diagnosis"},
      {"later candidate of the diagnosis",
       {"S1", "S3"},
       {},
       "1",
       StepOutcome::kMatched,
       "VA07Z",
       none,
       "0",
       "Diagnosis"},
      {"no diagnosis candidate holds",
       {"S1", "S3"},
       {"PA"},
       "2",
       StepOutcome::kNoMatch,
       none,
       none,
       "0",
       "Diagnosis"},
      {"first diagnosis without an entry",
       {"S9", "S1"},
       {"PA"},
       "1",
       StepOutcome::kNoMatch,
       none,
       none,
       "0",
       "Diagnosis"},
      {"no trauma procedure",
       {"S1", "S2"},
       {"X1", "PN"},
       "2",
       StepOutcome::kMatched,
       "VA06Z",
       none,
       "0",
       "Diagnosis"},
      {"procedure refines, its rules see the gate",
       {"S1", "S2"},
       {"PA", "PB", "Q1"},
       "2",
       StepOutcome::kMatched,
       "VA01Z",
       "PB",
       "1",
       "Procedure"},
      {"procedure without a holding candidate keeps the diagnosis HRG",
       {"S1", "S2"},
       {"PA", "PB", "Q2"},
       "2",
       StepOutcome::kMatched,
       "VA06Z",
       "PB",
       "1",
       "Procedure"},
      {"equal ranks: the first wins",
       {"S1", "S2"},
       {"PB", "PC", "Q1"},
       "2",
       StepOutcome::kMatched,
       "VA06Z",
       "PB",
       "0",
       "Procedure"},
      {"the higher rank wins wherever it stands",
       {"S1", "S2"},
       {"X1", "PA", "PC", "PB"},
       "2",
       StepOutcome::kMatched,
       "VA03Z",
       "PC",
       "2",
       "Procedure"},
      {"rank zero is a rank",
       {"S1", "S2"},
       {"PZ"},
       "2",
       StepOutcome::kMatched,
       "VA04Z",
       "PZ",
       "0",
       "Procedure"},
      {"blanks and separators are passed over",
       {"S1", "S2"},
       {"", "|", "PA"},
       "2",
       StepOutcome::kMatched,
       "VA02Z",
       "PA",
       "2",
       "Procedure"},
      {"error HRG of the diagnosis",
       {"SU"},
       {},
       "2",
       StepOutcome::kErrorHrg,
       "UZ01Z",
       none,
       "0",
       "Diagnosis"},
      {"error HRG of the diagnosis refined by a procedure",
       {"SU"},
       {"PA"},
       "2",
       StepOutcome::kMatched,
       "VA02Z",
       "PA",
       "0",
       "Procedure"},
      {"error HRG of the procedure",
       {"S1", "S2"},
       {"PU"},
       "2",
       StepOutcome::kErrorHrg,
       "UZ05Z",
       "PU",
       "0",
       "Procedure"},
  };
  // If the first diagnosis gives no HRG, the procedures are not looked at: PA leaves no dominant
  // procedure there. Otherwise the HRG chosen last sets the outcome, so the error HRG of SU
  // becomes a plain match once PA supplies VA02Z.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Episode(c.diagnoses, c.procedures, c.sex);
    EXPECT_EQ(step_.Run(record), c.outcome);
    EXPECT_EQ(ItemText(record, "TraumaHRG"), c.traumaHrg);
    EXPECT_EQ(ItemText(record, "DomTraumaProcedure"), c.dominant);
    EXPECT_EQ(ItemText(record, "GateTriggerPos"), c.gatePos);
    EXPECT_EQ(ItemText(record, "GateTriggerField"), c.gateField);
    // The step reports nothing itself; the HRG selection refuses an error HRG.
    EXPECT_TRUE(record.errors().empty());
  }
}

TEST_F(TraumaStepTest, ReplacesAnEarlierTraumaHrg) {
  DataRecord record = Episode({"S1", "S2"}, {});
  record.SetItem("TraumaHRG", "XX01A");
  EXPECT_EQ(step_.Run(record), StepOutcome::kMatched);
  EXPECT_EQ(ItemText(record, "TraumaHRG"), "VA06Z");

  // Without a match the earlier HRG is left in place: the step overwrites the item when it has a
  // result and does not clear it beforehand.
  DataRecord unmatched = Episode({"S9"}, {});
  unmatched.SetItem("TraumaHRG", "XX01A");
  EXPECT_EQ(step_.Run(unmatched), StepOutcome::kNoMatch);
  EXPECT_EQ(ItemText(unmatched, "TraumaHRG"), "XX01A");
}

TEST_F(TraumaStepTest, RecordWithoutDiagnosesGetsNothing) {
  // A trauma procedure alone is not enough. An empty diagnosis list ends the step before it writes
  // the gate, so even GateTriggerPos is absent.
  DataRecord record = Episode({}, {"PA"});
  EXPECT_EQ(step_.Run(record), StepOutcome::kNotRun);
  for (const char* item : {"TraumaHRG", "DomTraumaProcedure", "GateTriggerPos"}) {
    EXPECT_EQ(record.FindItem(item), nullptr) << item;
  }
  DataRecord absent;
  EXPECT_EQ(step_.Run(absent), StepOutcome::kNotRun);
  EXPECT_NE(absent.FindList("Diagnosis"), nullptr);  // read through the creating access
}

TEST_F(TraumaStepTest, InitialiseNeedsBothTablesAndTheTraumaRanks) {
  // Each fixture leaves out one thing that Initialise needs: the MTPH ranks, the procedure rows of
  // Core4, or Core4 as a whole.
  LoadedFixture noRanks(Files("Male,1,1\nSecondInjury,S2,1\nSide,Q1,1\n", kTriggers));
  LoadedFixture noProcedures(Files(
      kLists, "Header\nCore4,ICD,S1,Always,VA06Z,,Always,\nCore1,ICD,S9,Always,A,,Always,\n"));
  LoadedFixture noTrauma(Files(kLists, "Header\nCore1,ICD,S9,Always,AA01A,,Always,\n"));
  // The files themselves must load, so that a refusal below comes from Initialise and not from the
  // reference data.
  ASSERT_TRUE(noRanks.loaded()) << noRanks.data().lastFailure();
  ASSERT_TRUE(noProcedures.loaded()) << noProcedures.data().lastFailure();
  ASSERT_TRUE(noTrauma.loaded()) << noTrauma.data().lastFailure();
  // Without Core4 the message appears twice, once for each of the two fields looked up. A table
  // that exists but lacks OPCS gets a message naming the field. The episode passed at the end
  // would give VA02Z with the fixture's own data.
  testing::ExpectRefusedAndForgotten<TraumaStep>(
      evaluator_, loaded_.data(),
      {{"no evaluator", nullptr, loaded_.data(), "the trauma step has no rule evaluator"},
       {"no MTPH list", &evaluator_, noRanks.data(), "no list MTPH"},
       {"no Core4 procedure table", &evaluator_, noProcedures.data(),
        "the trigger table Core4 has no field OPCS"},
       {"no Core4 at all", &evaluator_, noTrauma.data(),
        "no trigger table Core4; no trigger table Core4"}},
      Episode({"S1", "S2"}, {"PA"}), "GateTriggerField");
}

}  // namespace
}  // namespace grouper
