// Behaviours of the diagnosis HRG step over small enciphered reference data.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/DataRecord.h"
#include "records/MessageTable.h"
#include "rules/RuleEvaluator.h"
#include "steps/DiagnosisHrgStep.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"
#include "support/RefusedInitialise.h"

namespace grouper {
namespace {

using testing::LoadedFixture;

// Runs the diagnosis step on small episode records and checks the items and errors it leaves in
// them. Three tables feed the step and refer to one another by name: a trigger row names its
// rules, and a rule names the list it looks in, so a renamed rule or list has to change in both
// places. The fixture initialises the step once per test; a test then builds a record, runs the
// step and reads the record back. The last test covers preparation itself, with a missing
// evaluator and with tables that lack the diagnosis field.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Site,Z1,1\n"
    "Male,1,1\n"
    "SecondD,D9,1\n";

// With the list Male holding only 1, IsMale holds for SEX 1 and fails for SEX 2. SecondIsD9
// depends on the position after the gate: it holds for D2, D9 and fails for D2, D8, D9.
constexpr const char* kRules =
    "Always,True,SEX,1,1,0,Male\n"
    "IsMale,DataItemInList,SEX,1,1,0,Male\n"
    "SecondIsD9,NextDataItemInList,Diagnosis,1,1,0,SecondD\n";

// Row order matters for D1: with SEX 1 both of its rules hold and the earlier row must win with
// AA01A, while SEX 2 leaves AA01B. DE pairs an error code with an HRG outside the UZ group, and DN
// has a trigger rule that fails for SEX 2.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "Core1,ICD,D1,IsMale,AA01A,,Always,\n"
    "Core1,ICD,D1,Always,AA01B,,Always,\n"
    "Core1,ICD,D2,SecondIsD9,AA02A,,Always,\n"
    "Core1,ICD,DU1,Always,UZ01Z,,Always,UZ01\n"
    "Core1,ICD,DU2,Always,UZ02Z,,Always,UZ02\n"
    "Core1,ICD,DU3,Always,UZ03Z,,Always,UZ03\n"
    "Core1,ICD,DU4,Always,UZ04Z,,Always,UZ04\n"
    "Core1,ICD,DU15,Always,UZ15Z,,Always,UZ15\n"
    "Core1,ICD,DU9,Always,UZ09Z,,Always,UZ09\n"
    "Core1,ICD,DE,Always,AA03A,,Always,UZ01\n"
    "Core1,ICD,DN,Always,AA09A,,IsMale,\n"
    "Core1,OPCS,P1,Always,HA01A,,Always,\n";

class DiagnosisHrgStepTest : public testing::PreparedStepTest {
 protected:
  // The step is given the address of the evaluator, which the base class has already built by this
  // point. The check is an EXPECT because a fatal assertion returns from its function and cannot
  // be used in a constructor.
  DiagnosisHrgStepTest()
      : PreparedStepTest({{"Lists.csv", kLists},
                          {"RuleDefs.csv", kRules},
                          {"TriggerAndRulesToHrg.csv", kTriggers}}) {
    EXPECT_TRUE(step_.Initialise(&evaluator_, loaded_.data(), status_));
  }

  // The default sex makes IsMale fail, so a test that wants a male episode has to pass "1".
  static DataRecord Episode(const ItemList& diagnoses, const char* sex = "2") {
    DataRecord record;
    record.List("Diagnosis") = diagnoses;
    record.SetItem("SEX", sex);
    return record;
  }

  DiagnosisHrgStep step_;
};

TEST_F(DiagnosisHrgStepTest, FirstDiagnosisChoosesTheHrgAndItsError) {
  // The two literals are joined into one string, so the space that ends the first is part of the
  // expected message.
  const char* kBurnsMessage =
      "UZ15 - Burns primary diagnosis code of unspecified body region or with no subsequent "
      "total body surface area(TBSA) code";
  struct Case {
    const char* name;
    ItemList diagnoses;
    const char* sex;
    // An empty optional here and in the next two fields means that the item or error must be
    // absent, not that it is blank.
    std::optional<std::string> diagHrg;
    std::optional<std::string> hrgError;
    std::optional<std::string> message;
  };
  // In the case D7, D1 the first code has no trigger row, and D1 at position 1 must not be tried
  // in its place, so no HRG is expected.
  const Case cases[] = {
      {"first candidate holds", {"D1"}, "1", "AA01A", {}, {}},
      {"later candidate holds", {"D1"}, "2", "AA01B", {}, {}},
      {"only the first diagnosis triggers", {"D7", "D1"}, "1", {}, {}, {}},
      {"rules see the gate at position 0", {"D2", "D9"}, "2", "AA02A", {}, {}},
      {"rules see the gate, no match", {"D2", "D8", "D9"}, "2", {}, {}, {}},
      {"no trigger rule holds", {"DN"}, "2", {}, {}, {}},
      {"UZ01", {"DU1", "D1"}, "2", "UZ01Z", "UZ01", "UZ01 - Invalid Primary Diagnosis"},
      {"UZ02", {"DU2"}, "2", "UZ02Z", "UZ02", "UZ02 - Poorly Coded Primary Diagnosis"},
      {"UZ03", {"DU3"}, "2", "UZ03Z", "UZ03", "UZ03 - Diagnosis Conflicts with Age"},
      {"UZ04", {"DU4"}, "2", "UZ04Z", "UZ04", "UZ04 - Diagnosis Conflicts with Anatomical Site"},
      {"UZ15", {"DU15"}, "2", "UZ15Z", "UZ15", kBurnsMessage},
      {"error code without a message", {"DU9"}, "2", "UZ09Z", "UZ09", {}},
      {"error code on a grouping HRG", {"DE"}, "2", "AA03A", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Episode(c.diagnoses, c.sex);
    EXPECT_NE(step_.Run(record), StepOutcome::kNotRun);
    // The gate items are expected in the cases without an HRG too, so they are written whether or
    // not a candidate holds.
    EXPECT_EQ(*record.FindItem("GateTriggerPos"), "0");
    EXPECT_EQ(*record.FindItem("GateTriggerField"), "Diagnosis");
    const std::string* diagHrg = record.FindItem("DiagHRG");
    EXPECT_EQ(diagHrg ? std::optional<std::string>(*diagHrg) : std::nullopt, c.diagHrg);
    const std::string* hrgError = record.FindItem("HRG_ERROR");
    EXPECT_EQ(hrgError ? std::optional<std::string>(*hrgError) : std::nullopt, c.hrgError);
    // Fatal, because front() below needs an error to exist. DU9 shows that HRG_ERROR can be set
    // while no error is added.
    ASSERT_EQ(record.errors().size(), c.message ? 1u : 0u);
    if (!c.message) continue;
    const GroupingError& error = record.errors().front();
    EXPECT_EQ(error.field, "Diagnosis");
    EXPECT_EQ(error.value, c.diagnoses.front());
    EXPECT_EQ(error.index, "0");
    EXPECT_EQ(MessageText(error.code), *c.message);
    EXPECT_EQ(error.section, Section::kEpisode);
  }
}

// Covers a list that was never set and one that is set but empty; both must end as not run, with
// no gate written.
TEST_F(DiagnosisHrgStepTest, RecordWithoutDiagnosesGetsNothing) {
  DataRecord absent;
  EXPECT_EQ(step_.Run(absent), StepOutcome::kNotRun);
  EXPECT_EQ(absent.ItemCount(), 0u);
  ASSERT_NE(absent.FindList("Diagnosis"), nullptr);  // read through the creating access
  DataRecord empty = Episode({});
  EXPECT_EQ(step_.Run(empty), StepOutcome::kNotRun);
  EXPECT_EQ(empty.FindItem("GateTriggerField"), nullptr);
}

TEST_F(DiagnosisHrgStepTest, AnExistingDiagHrgIsKept) {
  // The empty string checks that presence decides, not content: a blank DiagHRG is kept just like
  // XX01A.
  for (const char* earlier : {"XX01A", ""}) {
    DataRecord record = Episode({"DU1"});
    record.SetItem("DiagHRG", earlier);
    EXPECT_NE(step_.Run(record), StepOutcome::kNotRun);
    EXPECT_EQ(*record.FindItem("DiagHRG"), earlier);
    // The error HRG still reports its error.
    EXPECT_EQ(*record.FindItem("HRG_ERROR"), "UZ01");
    EXPECT_EQ(record.errors().size(), 1u);
  }
}

TEST_F(DiagnosisHrgStepTest, InitialiseNeedsTheEvaluatorAndTheDiagnosisTable) {
  // Core1 holds procedure triggers only.
  LoadedFixture noDiagnoses(
      {{"Lists.csv", kLists},
       {"RuleDefs.csv", kRules},
       {"TriggerAndRulesToHrg.csv", "Header\nCore1,OPCS,P1,Always,HA01A,,Always,\n"}});
  // The tables must load, so that the refusal tested next comes from the step and not from a
  // broken fixture.
  ASSERT_TRUE(noDiagnoses.loaded()) << noDiagnoses.data().lastFailure();
  testing::ExpectRefusedAndForgotten<DiagnosisHrgStep>(
      evaluator_, loaded_.data(),
      {{"no evaluator", nullptr, loaded_.data(), "the diagnosis step has no rule evaluator"},
       {"no Core1 diagnosis table", &evaluator_, noDiagnoses.data(),
        "the trigger table Core1 has no field ICD"}},
      Episode({"D1"}), "GateTriggerField");
}

}  // namespace
}  // namespace grouper
