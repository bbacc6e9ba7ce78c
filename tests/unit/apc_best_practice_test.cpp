// Behaviours of the best-practice step over small enciphered reference data.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/apc/BestPracticeStep.h"
#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"
#include "support/RefusedInitialise.h"

namespace grouper {
namespace {

using testing::LoadedFixture;
using Text = std::optional<std::string>;  // nullopt: the item is absent

constexpr const char* kLists =
    "Approach,Y752,1\n"
    "Site,Z1,1\n"
    "Laparoscopic,Y752,1\n"
    "Emergency,21,1\n";

// "AfterGate" would hold if the gate still pointed at the appendicectomy.
constexpr const char* kRules =
    "Always,True,ADMIMETH,1,1,0,Emergency\n"
    "EmergencyAdmission,DataItemInList,ADMIMETH,1,1,0,Emergency\n"
    "AfterGate,NextDataItemInList,Procedure,1,1,0,Laparoscopic\n"
    "LaparoscopicCoded,DataItemInList,Procedure,1,99,0,Laparoscopic\n";

// FF10A has two candidates, with AfterGate first, so a wrongly placed gate shows up as BPBAD in
// place of BPLAP. EB10A stands here only as a result under Core1, so a record with that HRG has no
// entry under ABP1 and HRG7.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "ABP1,HRG7,FF10A,AfterGate,BPBAD,,Always,\n"
    "ABP1,HRG7,FF10A,LaparoscopicCoded,BPLAP,,Always,\n"
    "ABP1,HRG7,ED21A,EmergencyAdmission,BPPCI,,Always,\n"
    "Core1,ICD,I210,Always,EB10A,,Always,\n";

class BestPracticeStepTest : public testing::PreparedStepTest {
 protected:
  // The base class has loaded the data and prepared the evaluator before this body runs, as
  // Initialise requires.
  BestPracticeStepTest()
      : PreparedStepTest({{"Lists.csv", kLists},
                          {"RuleDefs.csv", kRules},
                          {"TriggerAndRulesToHrg.csv", kTriggers}}) {
    EXPECT_TRUE(step_.Initialise(&evaluator_, loaded_.data(), status_));
  }

  // A nullopt HRG leaves the item absent, while "" stores an empty one. The default method 11 is
  // not in the Emergency list, so EmergencyAdmission holds only when a test passes 21.
  static DataRecord Result(Text hrg, const ItemList& procedures, const char* admimeth = "11") {
    DataRecord record;
    if (hrg) record.SetItem("HRG", *hrg);
    record.List("Procedure") = procedures;
    record.SetItem("ADMIMETH", admimeth);
    // Where an earlier step left the gate.
    record.SetItem("GateTriggerField", "Procedure");
    // With procedures H012 and Y752 this is the position of H012, so a gate left here would let
    // AfterGate find Y752 next.
    record.SetItem("GateTriggerPos", "0");
    return record;
  }

  BestPracticeStep step_;
};

TEST_F(BestPracticeStepTest, AppendsTheCodeTheHrgSelects) {
  struct Case {
    const char* name;
    DataRecord record;
    StepOutcome outcome;
    std::optional<ItemList> bp;
  };
  // The last case carries both Y752 and method 21, which satisfy the rules of the other HRGs, so
  // only the lack of an entry for EB10A can explain its missing match.
  const Case cases[] = {
      {"the gate is moved off the procedures", Result("FF10A", {"H012", "Y752"}),
       StepOutcome::kMatched, ItemList{"BPLAP"}},
      {"no candidate holds: no list", Result("FF10A", {"H012"}), StepOutcome::kNoMatch,
       std::nullopt},
      {"emergency admission", Result("ED21A", {}, "21"), StepOutcome::kMatched, ItemList{"BPPCI"}},
      {"elective admission", Result("ED21A", {}, "11"), StepOutcome::kNoMatch, std::nullopt},
      {"an HRG without an entry", Result("EB10A", {"Y752"}, "21"), StepOutcome::kNoMatch,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = c.record;
    EXPECT_EQ(step_.Run(record), c.outcome);
    // The gate is moved whether or not a candidate holds, so this is checked for the unmatched
    // cases too.
    EXPECT_EQ(*record.FindItem("GateTriggerField"), "HRG7");
    EXPECT_EQ(*record.FindItem("GateTriggerPos"), "0");
    const ItemList* bp = record.FindList("BP");
    // Comparing optionals tells an absent list from an empty one: a run without a match must not
    // create BP.
    EXPECT_EQ(bp ? std::optional<ItemList>(*bp) : std::nullopt, c.bp);
  }
}

TEST_F(BestPracticeStepTest, AppendsAfterCodesAlreadyThere) {
  DataRecord record = Result("ED21A", {}, "21");
  record.List("BP") = {"BPX"};
  EXPECT_EQ(step_.Run(record), StepOutcome::kMatched);
  EXPECT_EQ(*record.FindList("BP"), (ItemList{"BPX", "BPPCI"}));
}

TEST_F(BestPracticeStepTest, NoHrgNoRun) {
  // An empty HRG and an absent one are both refused.
  for (const Text& hrg : {Text(""), Text()}) {
    DataRecord record = Result(hrg, {"H012", "Y752"});
    EXPECT_EQ(step_.Run(record), StepOutcome::kNotRun);
    // The gate still stands where the record had it, so the step must give up before moving it.
    EXPECT_EQ(*record.FindItem("GateTriggerField"), "Procedure");
    EXPECT_EQ(record.FindList("BP"), nullptr);
    // The run neither adds a missing HRG nor removes an empty one.
    EXPECT_EQ(record.FindItem("HRG") != nullptr, hrg.has_value());
  }
}

TEST_F(BestPracticeStepTest, InitialiseNeedsTheEvaluatorAndTheTable) {
  // This table has ABP1 rows, but only under HRG6. It therefore loads, and the refusal has to come
  // from Initialise looking for HRG7.
  LoadedFixture noField(
      {{"Lists.csv", kLists},
       {"RuleDefs.csv", kRules},
       {"TriggerAndRulesToHrg.csv", "Header\nABP1,HRG6,FF10A,Always,B,,Always,\n"}});
  ASSERT_TRUE(noField.loaded()) << noField.data().lastFailure();
  // On the good data this record would match and give BPPCI, so a step that kept its earlier
  // preparation would run and be noticed. The gate item is left unset because the check expects to
  // find it still absent after the refused run.
  DataRecord record;
  record.SetItem("HRG", "ED21A");
  record.SetItem("ADMIMETH", "21");
  testing::ExpectRefusedAndForgotten<BestPracticeStep>(
      evaluator_, loaded_.data(),
      {{"no evaluator", nullptr, loaded_.data(), "the best-practice step has no rule evaluator"},
       {"no field HRG7", &evaluator_, noField.data(), "the trigger table ABP1 has no field HRG7"}},
      record, "GateTriggerField");
}

}  // namespace
}  // namespace grouper
