// Behaviours of the procedure HRG step over small enciphered reference data.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "records/DataRecord.h"
#include "records/MessageTable.h"
#include "rules/RuleEvaluator.h"
#include "steps/ProcedureHrgStep.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"
#include "support/RefusedInitialise.h"

namespace grouper {
namespace {

using testing::ItemText;
using testing::LoadedFixture;

// Runs the procedure step, which first picks the dominant procedure by its rank in the list
// ProcHier and then looks up that code's candidates in the trigger table. The choice is written to
// DGVP and the gate items before the candidates matter, so it stays in the record when no HRG is
// found. Rules are judged relative to the dominant procedure, and ProcHRG and any error follow
// from the candidate that holds. The tests take these stages in turn and end with records and
// tables that the step cannot work with.
constexpr const char* kQualifiers =
    "Approach,Y1,1\n"
    "Site,Z1,1\n";

// Ranks: B and C 5, A 3, F and R 2, the error codes and G 1, M 0, N -2.
constexpr const char* kLists =
    "ProcHier,A,3\n"
    "ProcHier,B,5\n"
    "ProcHier,C,5\n"
    "ProcHier,E5,1\n"
    "ProcHier,E6,1\n"
    "ProcHier,E7,1\n"
    "ProcHier,E8,1\n"
    "ProcHier,EU,1\n"
    "ProcHier,G,1\n"
    "ProcHier,R,2\n"
    "ProcHier,F,2\n"
    "ProcHier,M,0\n"
    "ProcHier,N,-2\n"
    "OtherB,B,1\n"
    "Sites,Z1,1\n"
    "Male,1,1\n";

// ListedB holds only for a listed code besides the dominant one: in A, B, C the sole B is dominant
// and does not count, while B, X, B has a second one. SiteAfter looks behind the dominant code, so
// a site before it does not count.
constexpr const char* kRules =
    "Always,True,SEX,1,1,0,Male\n"
    "IsMale,DataItemInList,SEX,1,1,0,Male\n"
    "ListedB,DataItemInList,Procedure,1,99,0,OtherB\n"
    "SiteAfter,RelDataItemInList,Procedure,1,1,0,Sites\n";

// R is ranked but has no row here, and the trigger rule of F fails for SEX 2; both lead to a
// dominant procedure without an HRG. The rows E5 to E8 and EU vary the error code and the kind of
// HRG separately.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "Core1,OPCS,A,Always,HA01A,,Always,\n"
    "Core1,OPCS,B,ListedB,HB01A,,Always,\n"
    "Core1,OPCS,B,Always,HB01B,,Always,\n"
    "Core1,OPCS,C,Always,HC01A,,Always,\n"
    "Core1,OPCS,M,Always,HM01A,,Always,\n"
    "Core1,OPCS,E5,Always,UZ05Z,,Always,UZ05\n"
    "Core1,OPCS,E6,Always,HE06A,,Always,UZ06\n"
    "Core1,OPCS,E7,Always,UZ07Z,,Always,UZ07\n"
    "Core1,OPCS,E8,Always,HE08A,,Always,UZ08\n"
    "Core1,OPCS,EU,Always,UZ05Z,,Always,\n"
    "Core1,OPCS,G,SiteAfter,HG01A,,Always,\n"
    "Core1,OPCS,G,Always,HG01B,,Always,\n"
    "Core1,OPCS,F,Always,HF01A,,IsMale,\n"
    "Core1,ICD,D1,Always,AA01A,,Always,\n";

class ProcedureHrgStepTest : public testing::PreparedStepTest {
 protected:
  // Files is static, so it can be called here, before the base and the members of this object
  // exist.
  ProcedureHrgStepTest() : PreparedStepTest(Files(kLists, kTriggers)) {
    EXPECT_TRUE(step_.Initialise(&evaluator_, loaded_.data(), status_));
  }

  // The qualifier lists are added to every variant, so a test that drops ProcHier does not lose
  // Approach and Site as well.
  static testing::FixtureFiles Files(const std::string& lists, const std::string& triggers) {
    return {{"Lists.csv", kQualifiers + lists},
            {"RuleDefs.csv", kRules},
            {"TriggerAndRulesToHrg.csv", triggers}};
  }

  static DataRecord Episode(const ItemList& procedures) {
    DataRecord record;
    record.List("Procedure") = procedures;
    record.SetItem("SEX", "2");
    return record;
  }

  ProcedureHrgStep step_;
};

TEST_F(ProcedureHrgStepTest, DominantProcedureIsTheFirstOfTheHighestRank) {
  struct Case {
    const char* name;
    ItemList procedures;
    std::optional<std::string> dgvp;
    // Null exactly where no procedure is chosen, so it may be read only after dgvp has been
    // checked.
    const char* position;
  };
  // Blank and unranked codes are passed over but still count as positions, which puts A at 3. M is
  // chosen at rank 0 while N at -2 is not, so zero is the lowest rank that qualifies. C and B
  // share rank 5, and the earlier one wins.
  const Case cases[] = {
      {"higher rank later", {"A", "B", "C"}, "B", "1"},
      {"equal ranks: the first", {"C", "B"}, "C", "0"},
      {"unranked and blanked codes passed over", {"", "|", "X", "A"}, "A", "3"},
      {"rank 0 is chosen", {"N", "M"}, "M", "1"},
      {"negative rank never", {"N"}, std::nullopt, nullptr},
      {"no ranked code", {"X", "Y"}, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Episode(c.procedures);
    // The outcome can be compared with dgvp because each dominant code in these cases has a
    // candidate that holds; with R or F the two would differ.
    EXPECT_EQ(Matched(step_.Run(record)), c.dgvp.has_value());
    EXPECT_EQ(ItemText(record, "DGVP"), c.dgvp);
    if (c.dgvp) {
      EXPECT_EQ(ItemText(record, "GateTriggerPos"), c.position);
      EXPECT_EQ(ItemText(record, "GateTriggerField"), "Procedure");
    } else {
      EXPECT_EQ(record.ItemCount(), 1u);  // only "SEX": nothing is written
    }
  }
}

TEST_F(ProcedureHrgStepTest, RulesSeeTheDominantProcedureAndItsPosition) {
  struct Case {
    const char* name;
    ItemList procedures;
    const char* procHrg;
  };
  // In X, G, Y1, Z1 the code Y1, which is in the list Approach, stands between G and the site, and
  // the site must still count as the next one.
  const Case cases[] = {
      {"the only listed code is the dominant one", {"A", "B", "C"}, "HB01B"},
      {"a second listed code counts", {"B", "X", "B"}, "HB01A"},
      {"a site right after the dominant code", {"X", "G", "Y1", "Z1"}, "HG01A"},
      {"the site is before the dominant code", {"Z1", "G"}, "HG01B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Episode(c.procedures);
    EXPECT_TRUE(Matched(step_.Run(record)));
    EXPECT_EQ(ItemText(record, "ProcHRG"), c.procHrg);
  }
}

TEST_F(ProcedureHrgStepTest, ErrorCodesAddTheirErrorsAtTheDominantPosition) {
  struct Case {
    const char* name;
    ItemList procedures;
    const char* procHrg;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"UZ05 on an error HRG",
       {"X", "E5"},
       "UZ05Z",
       "UZ05 - Invalid procedure for Casemix grouping purposes"},
      {"UZ06 on a grouping HRG",
       {"X", "", "E6"},
       "HE06A",
       "UZ06 - Poorly coded procedure for Casemix grouping purposes"},
      {"other error code on an error HRG", {"E7"}, "UZ07Z", std::nullopt},
      {"other error code on a grouping HRG", {"E8"}, "HE08A", std::nullopt},
      {"error HRG without an error code", {"EU"}, "UZ05Z", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Episode(c.procedures);
    EXPECT_TRUE(Matched(step_.Run(record)));
    EXPECT_EQ(ItemText(record, "ProcHRG"), c.procHrg);
    // This step reports through the error list alone; HRG_ERROR stays absent even for an error
    // HRG.
    EXPECT_EQ(record.FindItem("HRG_ERROR"), nullptr);
    ASSERT_EQ(record.errors().size(), c.message ? 1u : 0u);
    if (!c.message) continue;
    const GroupingError& error = record.errors().front();
    EXPECT_EQ(error.field, "Procedure");
    // In each case with a message the error code is the last procedure, so its position is the
    // size less one: X, blank, E6 gives "2", with the blank counted.
    EXPECT_EQ(error.value, c.procedures.back());
    EXPECT_EQ(error.index, std::to_string(c.procedures.size() - 1));
    EXPECT_EQ(MessageText(error.code), *c.message);
    EXPECT_EQ(error.section, Section::kEpisode);
  }
}

TEST_F(ProcedureHrgStepTest, WithoutACandidateOnlyTheDominantProcedureIsWritten) {
  // Both lists put an unranked X first, so the dominant procedure is at position 1. The ProcHRG
  // set beforehand must survive, since no candidate replaces it.
  for (const ItemList& procedures : {ItemList{"X", "R"}, ItemList{"X", "F"}}) {
    SCOPED_TRACE(procedures.back());  // R has no entry; F's trigger rule fails
    DataRecord record = Episode(procedures);
    record.SetItem("ProcHRG", "HZ99Z");
    EXPECT_EQ(step_.Run(record), StepOutcome::kNoMatch);
    EXPECT_EQ(ItemText(record, "DGVP"), procedures.back());
    EXPECT_EQ(ItemText(record, "GateTriggerPos"), "1");
    EXPECT_EQ(ItemText(record, "ProcHRG"), "HZ99Z");
  }
}

// An earlier ProcHRG gives way to a found one, whereas the diagnosis step keeps an earlier
// DiagHRG.
TEST_F(ProcedureHrgStepTest, ProcHrgIsAlwaysReplaced) {
  DataRecord record = Episode({"A"});
  record.SetItem("ProcHRG", "HZ99Z");
  EXPECT_TRUE(Matched(step_.Run(record)));
  EXPECT_EQ(ItemText(record, "ProcHRG"), "HA01A");
}

TEST_F(ProcedureHrgStepTest, RecordWithoutProceduresGetsNothing) {
  DataRecord record;
  EXPECT_EQ(step_.Run(record), StepOutcome::kNotRun);
  EXPECT_EQ(record.ItemCount(), 0u);
  EXPECT_NE(record.FindList("Procedure"), nullptr);  // read through the creating access
}

TEST_F(ProcedureHrgStepTest, InitialiseNeedsTheEvaluatorTheTableAndTheHierarchy) {
  // The lists that the rules name are kept, so that ProcHier is the only one missing.
  LoadedFixture noHierarchy(Files("Male,1,1\nOtherB,B,1\nSites,Z1,1\n", kTriggers));
  // Core1 still exists through its diagnosis row, so the refusal must name the missing field OPCS
  // and not the whole table.
  LoadedFixture noProcedures(Files(kLists, "Header\nCore1,ICD,D1,Always,AA01A,,Always,\n"));
  ASSERT_TRUE(noHierarchy.loaded()) << noHierarchy.data().lastFailure();
  ASSERT_TRUE(noProcedures.loaded()) << noProcedures.data().lastFailure();
  testing::ExpectRefusedAndForgotten<ProcedureHrgStep>(
      evaluator_, loaded_.data(),
      {{"no evaluator", nullptr, loaded_.data(), "the procedure step has no rule evaluator"},
       {"no ProcHier list", &evaluator_, noHierarchy.data(), "no list ProcHier"},
       {"no Core1 procedure table", &evaluator_, noProcedures.data(),
        "the trigger table Core1 has no field OPCS"}},
      Episode({"A"}), "DGVP");
}

}  // namespace
}  // namespace grouper
