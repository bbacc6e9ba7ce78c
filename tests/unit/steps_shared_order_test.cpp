// The shared grouping steps on one record, run in the order of an episode: only the
// procedure step's rules pass over the dominant procedure; the diagnosis and exception
// rules that run after it still count it.
#include <gtest/gtest.h>

#include <string>

#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "steps/DiagnosisHrgStep.h"
#include "steps/ExceptionHrgStep.h"
#include "steps/ProcedureHrgStep.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::LoadedFixture;

// Each entry's first candidate needs a listed procedure; its second always holds.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "Core1,OPCS,P1,HasP1,HP01A,,Always,\n"
    "Core1,OPCS,P1,Always,HP09Z,,Always,\n"
    "Core1,ICD,D1,HasP1,AA01A,,Always,\n"
    "Core1,ICD,D1,Always,AA09Z,,Always,\n"
    "Core5,Default,0,HasP1,EX01A,,Always,\n"
    "Core5,Default,0,Always,EX09Z,,Always,\n";

TEST(SharedStepsTest, OnlyTheProcedureStepPassesOverTheDominantProcedure) {
  LoadedFixture loaded(
      {{"Lists.csv", "Approach,Y1,1\nSite,Z1,1\nProcHier,P1,1\nListed,P1,1\n"},
       {"RuleDefs.csv", "Always,True,,,,,\nHasP1,DataItemInList,Procedure,1,99,0,Listed\n"},
       {"TriggerAndRulesToHrg.csv", kTriggers}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  RuleEvaluator evaluator;
  ASSERT_TRUE(evaluator.Prepare(loaded.data()));
  PrepareStatus status;
  ProcedureHrgStep procedure;
  DiagnosisHrgStep diagnosis;
  ExceptionHrgStep exception;
  ASSERT_TRUE(procedure.Initialise(&evaluator, loaded.data(), status));
  ASSERT_TRUE(diagnosis.Initialise(&evaluator, loaded.data(), status));
  ASSERT_TRUE(exception.Initialise(&evaluator, loaded.data(), status));

  DataRecord record;
  record.List("Procedure") = {"P1"};
  record.List("Diagnosis") = {"D1"};
  EXPECT_NE(procedure.Run(record), StepOutcome::kNotRun);
  EXPECT_NE(diagnosis.Run(record), StepOutcome::kNotRun);
  EXPECT_NE(exception.Run(record), StepOutcome::kNotRun);

  struct Expected {
    const char* item;
    const char* text;
  };
  const Expected expected[] = {
      {"DGVP", "P1"},
      {"ProcHRG", "HP09Z"},  // the only listed procedure is the dominant one
      {"DiagHRG", "AA01A"},
      {"ExceptHRG", "EX01A"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.item);
    ASSERT_NE(record.FindItem(e.item), nullptr);
    EXPECT_EQ(*record.FindItem(e.item), e.text);
  }
  EXPECT_TRUE(record.errors().empty());
}

}  // namespace
}  // namespace grouper
