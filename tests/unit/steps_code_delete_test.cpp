// Behaviours of the code-delete logic over small enciphered reference data: which codes
// the combination table rewrites, which the matched rule blanks, and the gate items.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "steps/CodeDeleteLogic.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"
#include "support/RefusedInitialise.h"

namespace grouper {
namespace {

using testing::ItemText;
using testing::LoadedFixture;

// Runs the code-delete logic over procedure lists that it rewrites in place. Codes are taken from
// left to right: one with rows in the combination table becomes the replacement of the first row
// whose rule holds, and the positions that rule refers to are blanked. Later codes meet the list
// as earlier ones left it, so the order of the codes decides the result. The logic has to be
// initialised with an evaluator and loaded data before Run does anything.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Approach,Y2,1\n"
    "Site,Z1,1\n"
    "Site,Z2,1\n"
    "Drain,T,1\n"
    "Drain,T2,1\n"
    "Quals,Z2,1\n"
    "Male,1,1\n";

// Never compares SEX with Quals, which holds only Z2, while Episode sets SEX to 1. So F moves on
// to its second row, and N has no row left to move on to.
constexpr const char* kRules =
    "Always,True,,,,,Male\n"
    "DrainFollows,DataItemInList,Procedure,1,9,,Drain\n"
    "QualAfter,RelDataItemInList,Procedure,,,,Quals\n"
    "Never,DataItemInList,SEX,,,,Quals\n"
    "DrainDiagnosed,DataItemInList,Diagnosis,1,9,,Drain\n";

// H takes a drain code with it; F's first rule never holds; N has no holding rule; L
// takes a listed site among its qualifiers; T is rewritten on its own; D needs a drain
// code among the diagnoses.
constexpr const char* kCombinations =
    "KeyCode,Rule,Replacement\n"
    "H,DrainFollows,H1\n"
    "F,Never,F9\n"
    "F,Always,F1\n"
    "N,Never,N1\n"
    "L,QualAfter,L1\n"
    "T,Always,T1\n"
    "D,DrainDiagnosed,D1\n";

class CodeDeleteLogicTest : public testing::PreparedStepTest {
 protected:
  CodeDeleteLogicTest() : PreparedStepTest(Files(kLists)) {
    // EXPECT rather than ASSERT, because a fatal assertion returns from the enclosing function and
    // cannot be used in a constructor.
    EXPECT_TRUE(logic_.Initialise(&evaluator_, loaded_.data(), status_)) << status_.Text();
  }

  // Static because the constructor calls it to build the argument of its base class, when no
  // object exists yet to call a member on.
  static testing::FixtureFiles Files(const std::string& lists) {
    return {{"Lists.csv", lists}, {"RuleDefs.csv", kRules}, {"Combination.csv", kCombinations}};
  }

  static DataRecord Episode(const ItemList& procedures, const ItemList& diagnoses = {}) {
    DataRecord record;
    record.List("Procedure") = procedures;
    record.List("Diagnosis") = diagnoses;
    record.SetItem("SEX", "1");
    return record;
  }

  CodeDeleteLogic logic_;
};

// {T, H} shows the order at work: T becomes T1 first, so H finds no drain code and stays. The gate
// position is still 1, since it is zero-based and follows the last code that has rows, matched or
// not, and the outcome is kMatched because of T. In {H, T} the T is already blank when its turn
// comes, so the position stays 0.
TEST_F(CodeDeleteLogicTest, RewritesListedCodesAndBlanksWhatTheirRuleRefersTo) {
  struct Case {
    const char* name;
    ItemList before;
    ItemList diagnoses;
    ItemList after;
    std::optional<std::string> gatePosition;  // of the last code with an entry
    StepOutcome outcome;
  };
  const Case cases[] = {
      {"the listed drain code is blanked",
       {"H", "X", "T2"},
       {},
       {"H1", "X", ""},
       "0",
       StepOutcome::kMatched},
      {"the first holding candidate wins", {"X", "F"}, {}, {"X", "F1"}, "1", StepOutcome::kMatched},
      {"no candidate holds: nothing changes",
       {"X", "N", "T2"},
       {},
       {"X", "N", "T2"},
       "1",
       StepOutcome::kNoMatch},
      {"a listed qualifier after the code",
       {"L", "Y1", "Z2", "Q"},
       {},
       {"L1", "Y1", "", "Q"},
       "0",
       StepOutcome::kMatched},
      {"a code blanked earlier is not rewritten",
       {"H", "T"},
       {},
       {"H1", ""},
       "0",
       StepOutcome::kMatched},
      {"a code rewritten earlier no longer counts for a later rule",
       {"T", "H"},
       {},
       {"T1", "H"},
       "1",
       StepOutcome::kMatched},
      {"a condition on the diagnoses blanks no procedure",
       {"D", "T2"},
       {"T2"},
       {"D1", "T2"},
       "0",
       StepOutcome::kMatched},
      {"a spell's empty entries and separators",
       {"H", "", "|", "T2"},
       {},
       {"H1", "", "|", ""},
       "0",
       StepOutcome::kMatched},
      {"no code has an entry",
       {"X", "", "|"},
       {},
       {"X", "", "|"},
       std::nullopt,
       StepOutcome::kNoMatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Episode(c.before, c.diagnoses);
    EXPECT_EQ(logic_.Run(record), c.outcome);
    EXPECT_EQ(record.List("Procedure"), c.after);
    EXPECT_EQ(ItemText(record, "GateTriggerField"), "Procedure");
    EXPECT_EQ(ItemText(record, "GateTriggerPos"), c.gatePosition);
    // The diagnoses can make a rule hold, as for D, but are never themselves blanked.
    EXPECT_EQ(record.List("Diagnosis"), c.diagnoses);
  }
}

// Run creates the missing list and still names the gate field, so both exist after a run without a
// match.
TEST_F(CodeDeleteLogicTest, ARecordWithoutProceduresGetsAnEmptyList) {
  DataRecord record;
  EXPECT_EQ(logic_.Run(record), StepOutcome::kNoMatch);
  ASSERT_NE(record.FindList("Procedure"), nullptr);
  EXPECT_TRUE(record.FindList("Procedure")->empty());
  EXPECT_EQ(ItemText(record, "GateTriggerField"), "Procedure");
}

// A prepared logic would turn {H, T} into {H1, ""}, so the unchanged list shows that no step ran.
// Unlike kNoMatch, kNotRun leaves the gate field unset.
TEST_F(CodeDeleteLogicTest, UninitialisedLogicChangesNothing) {
  CodeDeleteLogic logic;
  DataRecord record = Episode({"H", "T"});
  EXPECT_EQ(logic.Run(record), StepOutcome::kNotRun);
  EXPECT_EQ(record.List("Procedure"), (ItemList{"H", "T"}));
  EXPECT_EQ(record.FindItem("GateTriggerField"), nullptr);
}

TEST_F(CodeDeleteLogicTest, InitialiseNeedsTheEvaluatorAndTheQualifierLists) {
  // Only the Site rows are left out; the lists that the rules name are all there. The data
  // therefore loads, and the refusal comes from Initialise.
  LoadedFixture noSite(Files("Approach,Y1,1\nDrain,T,1\nDrain,T2,1\nQuals,Z2,1\nMale,1,1\n"));
  ASSERT_TRUE(noSite.loaded()) << noSite.data().lastFailure();
  testing::ExpectRefusedAndForgotten<CodeDeleteLogic>(
      evaluator_, loaded_.data(),
      {{"no evaluator", nullptr, loaded_.data(), "the code-delete logic has no rule evaluator"},
       {"no Site list", &evaluator_, noSite.data(), "no list Site"}},
      Episode({"H", "T"}), "GateTriggerField");
}

}  // namespace
}  // namespace grouper
