// Behaviours of the programme budgeting category step, episode and spell, over small
// enciphered reference data.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/apc/PbcStep.h"
#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"

namespace grouper {
namespace {

using testing::ItemText;
using testing::LoadedFixture;
using Text = std::optional<std::string>;  // nullopt: the item is absent

// Male is the one list that the rules below refer to.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Site,Z1,1\n"
    "Male,1,1\n";

// Always uses the operator True and so holds for sex 2 as well, although its row names the Male
// list.
constexpr const char* kRules =
    "Always,True,SEX,1,1,0,Male\n"
    "IsMale,DataItemInList,SEX,1,1,0,Male\n";

// C509 has two candidates tried in row order: sex 1 takes 02X, and others fall through to 02A.
// J189 is guarded by its trigger rule, so sex 2 gets nothing even though the rule Always would
// hold. X99 is filed under Core1, which this step does not consult.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "PBC1,ICD,I210,Always,10A,,Always,\n"
    "PBC1,ICD,C509,IsMale,02X,,Always,\n"
    "PBC1,ICD,C509,Always,02A,,Always,\n"
    "PBC1,ICD,J189,Always,11X,,IsMale,\n"
    "PBC1,ICD,K359,Always,U13,,Always,\n"
    "Core1,ICD,X99,Always,AA01A,,Always,\n";

// The triggers are a parameter so that a test can load data without the PBC1 table.
testing::FixtureFiles Files(const std::string& triggers) {
  return {{"Lists.csv", kLists}, {"RuleDefs.csv", kRules}, {"TriggerAndRulesToHrg.csv", triggers}};
}

// Both steps share one evaluator and the same reference data; they differ in where the diagnosis
// comes from, so the tests can run them on the same record.
class PbcStepTest : public testing::PreparedStepTest {
 protected:
  PbcStepTest() : PreparedStepTest(Files(kTriggers)), spell_(PbcSource::kSpell) {
    EXPECT_TRUE(episode_.Initialise(&evaluator_, loaded_.data(), status_));
    EXPECT_TRUE(spell_.Initialise(&evaluator_, loaded_.data(), status_));
  }

  // pdiag has no default, so each case has to say whether the item is absent, empty or filled;
  // absent and empty are different inputs for the spell step.
  static DataRecord Record(const ItemList& diagnoses, Text pdiag, const char* sex = "2") {
    DataRecord record;
    record.List("Diagnosis") = diagnoses;
    if (pdiag) record.SetItem("PDiag", *pdiag);
    record.SetItem("SEX", sex);
    return record;
  }

  PbcStep episode_;  // the default source: the episode's first diagnosis
  PbcStep spell_;
};

// Shared by the episode and spell tests. The category is a plain text because Run leaves a PBC
// item on the record whatever its outcome.
struct PbcCase {
  const char* name;
  DataRecord record;
  StepOutcome outcome;
  const char* pbc;
};

// The category is PBC followed by the candidate's text, and PBC02U1 when no candidate is found.
// The outcome tells the reasons apart: kNotRun for an empty list, kNoMatch when a first diagnosis
// exists but leads nowhere, a blank one included.
TEST_F(PbcStepTest, EpisodeCategoryFromTheFirstDiagnosis) {
  // U13 counts as an ordinary match here; a leading U does not make it an error as it does for an
  // HRG. In the case of X99 before I210, the second diagnosis is not tried.
  const PbcCase cases[] = {
      {"a category", Record({"I210", "C509"}, {}), StepOutcome::kMatched, "PBC10A"},
      {"first candidate holds", Record({"C509"}, {}, "1"), StepOutcome::kMatched, "PBC02X"},
      {"later candidate holds", Record({"C509"}, {}, "2"), StepOutcome::kMatched, "PBC02A"},
      {"a candidate text beginning with U", Record({"K359"}, {}), StepOutcome::kMatched, "PBCU13"},
      {"no trigger rule holds", Record({"J189"}, {}), StepOutcome::kNoMatch, "PBC02U1"},
      {"no entry", Record({"X99", "I210"}, {}), StepOutcome::kNoMatch, "PBC02U1"},
      {"a blank first diagnosis", Record({"", "I210"}, {}), StepOutcome::kNoMatch, "PBC02U1"},
      {"no diagnoses", Record({}, {}), StepOutcome::kNotRun, "PBC02U1"},
      {"the spell's primary diagnosis is not read", Record({}, "I210"), StepOutcome::kNotRun,
       "PBC02U1"},
  };
  for (const PbcCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = c.record;
    EXPECT_EQ(episode_.Run(record), c.outcome);
    EXPECT_EQ(ItemText(record, "PBC"), c.pbc);
    // A match leaves no gate item and no error, so this step cannot influence the HRG selection
    // through them.
    EXPECT_EQ(record.FindItem("GateTriggerField"), nullptr);
    EXPECT_TRUE(record.errors().empty());
  }
}

// The PDiag item decides, whatever the diagnosis list holds: C509 there gives PBC02A although the
// list has I210. An empty PDiag counts as having no diagnosis, so the outcome is kNotRun, unlike a
// blank first diagnosis in the episode step.
TEST_F(PbcStepTest, SpellCategoryFromThePrimaryDiagnosisItem) {
  const PbcCase cases[] = {
      {"a category", Record({}, "I210"), StepOutcome::kMatched, "PBC10A"},
      {"PDiag over the diagnosis list", Record({"I210"}, "C509"), StepOutcome::kMatched, "PBC02A"},
      {"no entry", Record({}, "X99"), StepOutcome::kNoMatch, "PBC02U1"},
      {"an empty PDiag", Record({"I210"}, ""), StepOutcome::kNotRun, "PBC02U1"},
      {"no PDiag", Record({"I210"}, {}), StepOutcome::kNotRun, "PBC02U1"},
  };
  for (const PbcCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = c.record;
    EXPECT_EQ(spell_.Run(record), c.outcome);
    EXPECT_EQ(ItemText(record, "PBC"), c.pbc);
    EXPECT_EQ(ItemText(record, "PDiag").has_value(), true);  // read through the creating access
  }
}

// The presence of the item counts, not its content, so even an empty PBC is kept. The outcome
// still reports what the lookup found, which means that kMatched does not prove that the category
// was written.
TEST_F(PbcStepTest, AnExistingCategoryIsKept) {
  for (const char* earlier : {"PBC99Z", ""}) {
    SCOPED_TRACE(earlier);
    DataRecord found = Record({"I210"}, "I210");
    found.SetItem("PBC", earlier);
    EXPECT_EQ(episode_.Run(found), StepOutcome::kMatched);
    EXPECT_EQ(spell_.Run(found), StepOutcome::kMatched);
    EXPECT_EQ(ItemText(found, "PBC"), earlier);

    // The default PBC02U1 must not replace an existing item either.
    DataRecord none = Record({}, "");
    none.SetItem("PBC", earlier);
    EXPECT_EQ(episode_.Run(none), StepOutcome::kNotRun);
    EXPECT_EQ(spell_.Run(none), StepOutcome::kNotRun);
    EXPECT_EQ(ItemText(none, "PBC"), earlier);
  }
}

// Without successful preparation Run still writes the default category, so a record gets a PBC
// even when the reference data has no category table.
TEST_F(PbcStepTest, AStepThatIsNotInitialisedGivesTheDefault) {
  LoadedFixture noCategories(Files("Header\nCore1,ICD,I210,Always,AA01A,,Always,\n"));
  ASSERT_TRUE(noCategories.loaded()) << noCategories.data().lastFailure();
  // The data is held by reference, so the fixtures must stay alive while the cases are used.
  struct Refused {
    const char* name;
    const RuleEvaluator* evaluator;
    const ReferenceData& data;
    const char* problem;
  };
  const Refused cases[] = {
      {"no evaluator", nullptr, loaded_.data(), "the PBC step has no rule evaluator"},
      {"no PBC1 table", &evaluator_, noCategories.data(), "no trigger table PBC1"},
  };
  for (const Refused& refused : cases) {
    SCOPED_TRACE(refused.name);
    for (const PbcSource source : {PbcSource::kEpisode, PbcSource::kSpell}) {
      PbcStep step(source);
      PrepareStatus goodStatus;
      // The step is first prepared successfully, so the kNotRun below shows that a refused
      // Initialise also discards the earlier preparation.
      ASSERT_TRUE(step.Initialise(&evaluator_, loaded_.data(), goodStatus));
      PrepareStatus status;
      EXPECT_FALSE(step.Initialise(refused.evaluator, refused.data, status));
      EXPECT_EQ(status.Text(), refused.problem);
      DataRecord record = Record({"I210"}, "I210");
      EXPECT_EQ(step.Run(record), StepOutcome::kNotRun);
      EXPECT_EQ(ItemText(record, "PBC"), "PBC02U1");
    }
  }
  // A step on which Initialise was not called at all behaves like a refused one.
  PbcStep never;
  DataRecord record = Record({"I210"}, {});
  EXPECT_EQ(never.Run(record), StepOutcome::kNotRun);
  EXPECT_EQ(ItemText(record, "PBC"), "PBC02U1");
}

}  // namespace
}  // namespace grouper
