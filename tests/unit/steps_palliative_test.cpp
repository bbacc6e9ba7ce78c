// Behaviours of the specialist palliative care step in its admitted care and outpatient
// setups, over small enciphered reference data.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "steps/PalliativeCareStep.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"

namespace grouper {
namespace {

using testing::ItemListOf;
using testing::LoadedFixture;

// Runs the palliative care step in two setups that share one evaluator and one set of tables. The
// admitted setup looks up the specialty in USPC1 and then falls back to USPC3; the outpatient
// setup looks only in USPC2. A found HRG is appended to the list UnbundledHRG as the HRG, a star
// and a number of days. Most tests compare that list and the outcome of the run, and the last ones
// take tables away to see which of them each setup needs.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Site,Z1,1\n"
    "Male,1,1\n";

// The parameter columns are left empty here, and IsMale still reads SEX. Episodes in this file
// have SEX 2, so IsMale fails for them.
constexpr const char* kRules =
    "Always,True,,,,,Male\n"
    "IsMale,DataItemInList,SEX,,,,Male\n";

// Files puts this line before the trigger rows, so the row constants must not bring a header of
// their own.
constexpr const char* kHeader = "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n";

// Palliative medicine (315) has an HRG in both settings; a nursing episode (950) has
// none (UZ99); 316 has one only for men; any other specialty falls back to "SPC3".
constexpr const char* kSpecialtyTriggers =
    "USPC1,TRETSPEF,315,Always,SD01A,,Always,\n"
    "USPC1,TRETSPEF,950,Always,UZ99,,Always,\n"
    "USPC1,TRETSPEF,316,IsMale,SD02A,,Always,\n"
    "USPC2,TRETSPEF,315,Always,SD04A,,Always,\n"
    "USPC2,TRETSPEF,950,Always,UZ99,,Always,\n";
// Kept apart from the specialty rows so that a test can leave the fallback out or put another row
// in its place.
constexpr const char* kFallbackTriggers = "USPC3,SPC,SPC3,Always,SD03A,,Always,\n";

testing::FixtureFiles Files(const std::string& triggers) {
  return {{"Lists.csv", kLists},
          {"RuleDefs.csv", kRules},
          {"TriggerAndRulesToHrg.csv", kHeader + triggers}};
}

// An episode of a woman; no palliative care days when `days` is null.
DataRecord Episode(std::optional<std::string> specialty, const char* days = nullptr) {
  DataRecord record;
  record.SetItem("SEX", "2");
  if (specialty) record.SetItem("TRETSPEF", *specialty);
  if (days) record.SetItem("SPCDAYS", days);
  return record;
}

class PalliativeCareStepTest : public testing::PreparedStepTest {
 protected:
  // The std::string is needed because two character pointers cannot be added. The base is built
  // before both steps, so its evaluator and data exist when the body prepares them.
  PalliativeCareStepTest()
      : PreparedStepTest(Files(std::string(kSpecialtyTriggers) + kFallbackTriggers)),
        admitted_(kAdmittedCarePalliative),
        outpatient_(kOutpatientPalliative) {
    EXPECT_TRUE(admitted_.Initialise(&evaluator_, loaded_.data(), status_)) << status_.Text();
    EXPECT_TRUE(outpatient_.Initialise(&evaluator_, loaded_.data(), status_)) << status_.Text();
  }

  PalliativeCareStep admitted_;
  PalliativeCareStep outpatient_;
};

struct Case {
  const char* name;
  DataRecord record;
  std::optional<ItemList> unbundled;  // nullopt: the list is never created
  StepOutcome outcome;
};

void ExpectOutcomes(const PalliativeCareStep& step, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run changes its record and the cases are const, so each case runs on a copy.
    DataRecord record = c.record;
    EXPECT_EQ(step.Run(record), c.outcome);
    // Comparing optionals keeps a missing list apart from an empty one: where no HRG is found, the
    // list must not be created.
    EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), c.unbundled);
    EXPECT_TRUE(record.errors().empty());
  }
}

// Specialty 316 has an entry, but its rule fails for SEX 2, so the search goes on to the fallback
// and two days give SD03A*2. Specialty 950 does find its entry, and UZ99 ends the search there,
// with no fallback and no list.
TEST_F(PalliativeCareStepTest, AdmittedCareTriesTheSpecialtyThenPalliativeCareElsewhere) {
  ExpectOutcomes(
      admitted_,
      {
          {"palliative medicine", Episode("315", "5"), ItemList{"SD01A*5"}, StepOutcome::kMatched},
          {"a specialty without an entry", Episode("300", "3"), ItemList{"SD03A*3"},
           StepOutcome::kMatched},
          {"a specialty whose rules fail", Episode("316", "2"), ItemList{"SD03A*2"},
           StepOutcome::kMatched},
          {"UZ99 stops the search", Episode("950", "4"), std::nullopt, StepOutcome::kNoMatch},
          {"no specialty at all", Episode(std::nullopt, "7"), ItemList{"SD03A*7"},
           StepOutcome::kMatched},
      });
}

TEST_F(PalliativeCareStepTest, WithoutItsDaysTheHrgCountsOneDay) {
  // The element type is spelled out because it cannot be deduced from a mix of string literals and
  // nullptr. Blank, "0" and absent days must all give the same count of one.
  for (const char* days : std::initializer_list<const char*>{"", "0", nullptr}) {
    SCOPED_TRACE(days ? days : "absent");
    DataRecord record = Episode("315", days);
    EXPECT_EQ(admitted_.Run(record), StepOutcome::kMatched);
    EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), ItemList{"SD01A*1"});
  }
}

TEST_F(PalliativeCareStepTest, TheHrgIsAppendedAfterTheUnbundledHrgsFoundBefore) {
  DataRecord record = Episode("315", "12");
  record.List("UnbundledHRG") = {"SB21Z"};
  admitted_.Run(record);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), (ItemList{"SB21Z", "SD01A*12"}));
}

// Reading the specialty leaves a blank TRETSPEF behind, so a later reader of the record finds the
// item present but empty.
TEST_F(PalliativeCareStepTest, AnAbsentSpecialtyIsCreatedEmpty) {
  DataRecord record = Episode(std::nullopt);
  outpatient_.Run(record);
  ASSERT_NE(record.FindItem("TRETSPEF"), nullptr);
  EXPECT_EQ(*record.FindItem("TRETSPEF"), "");
}

// The shared tables do hold the fallback row, so specialty 300, which gives SD03A in the admitted
// setup, shows that this setup does not consult it.
TEST_F(PalliativeCareStepTest, OutpatientCareHasOnlyTheSpecialtyTable) {
  ExpectOutcomes(outpatient_, {
                                  {"palliative medicine", Episode("315", "5"), ItemList{"SD04A*5"},
                                   StepOutcome::kMatched},
                                  {"no fallback for another specialty", Episode("300", "3"),
                                   std::nullopt, StepOutcome::kNoMatch},
                                  {"UZ99", Episode("950"), std::nullopt, StepOutcome::kNoMatch},
                              });
}

// The table USPC3 and its field SPC exist, so preparation succeeds; the missing entry SPC3 shows
// only in the run, as no match.
TEST_F(PalliativeCareStepTest, AFallbackWithoutItsEntryFindsNothing) {
  LoadedFixture otherEntry(
      Files(std::string(kSpecialtyTriggers) + "USPC3,SPC,SPC2,Always,SD03A,,Always,\n"));
  ASSERT_TRUE(otherEntry.loaded()) << otherEntry.data().lastFailure();
  PalliativeCareStep step(kAdmittedCarePalliative);
  PrepareStatus status;
  ASSERT_TRUE(step.Initialise(&evaluator_, otherEntry.data(), status)) << status.Text();
  DataRecord record = Episode("300", "3");
  EXPECT_EQ(step.Run(record), StepOutcome::kNoMatch);
  EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), std::nullopt);
}

TEST_F(PalliativeCareStepTest, InitialiseNeedsTheTablesOfItsSetupAndForgetsAnEarlierOne) {
  LoadedFixture noFallback(Files(kSpecialtyTriggers));
  LoadedFixture wrongFallbackField(
      Files(std::string(kSpecialtyTriggers) + "USPC3,TRETSPEF,SPC3,Always,SD03A,,Always,\n"));
  LoadedFixture noSpecialty(Files(kFallbackTriggers));
  ASSERT_TRUE(noFallback.loaded() && wrongFallbackField.loaded() && noSpecialty.loaded());
  // The references point to the setups and to fixtures declared above, which outlive the array.
  struct Refusal {
    const char* name;
    const PalliativeCareSetup& setup;
    const RuleEvaluator* evaluator;
    const ReferenceData& data;
    const char* problem;
  };
  const Refusal refusals[] = {
      {"no evaluator", kAdmittedCarePalliative, nullptr, loaded_.data(),
       "the palliative care step has no rule evaluator"},
      {"no fallback table", kAdmittedCarePalliative, &evaluator_, noFallback.data(),
       "no trigger table USPC3"},
      {"the fallback not keyed by SPC", kAdmittedCarePalliative, &evaluator_,
       wrongFallbackField.data(), "the trigger table USPC3 has no field SPC"},
      {"no admitted specialty table", kAdmittedCarePalliative, &evaluator_, noSpecialty.data(),
       "no trigger table USPC1"},
      {"no outpatient specialty table", kOutpatientPalliative, &evaluator_, noSpecialty.data(),
       "no trigger table USPC2"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    PalliativeCareStep step(refusal.setup);
    PrepareStatus good;
    // The step is first prepared with good tables, so the refused second call has something to
    // forget. If the old tables stayed in use, the run below would give SD01A*5.
    ASSERT_TRUE(step.Initialise(&evaluator_, loaded_.data(), good));
    // A status of its own means that the compared text comes from the refused call alone.
    PrepareStatus status;
    EXPECT_FALSE(step.Initialise(refusal.evaluator, refusal.data, status));
    EXPECT_EQ(status.Text(), refusal.problem);
    DataRecord record = Episode("315", "5");
    EXPECT_EQ(step.Run(record), StepOutcome::kNotRun);
    EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), std::nullopt);
  }
  // The outpatient setup needs no fallback table.
  PalliativeCareStep outpatient(kOutpatientPalliative);
  PrepareStatus status;
  EXPECT_TRUE(outpatient.Initialise(&evaluator_, noFallback.data(), status)) << status.Text();
}

}  // namespace
}  // namespace grouper
