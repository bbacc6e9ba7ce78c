// The outpatient HRG selection and alternative HRG over small enciphered reference data:
// the order of precedence, the assessment fallback by rank, the attendance HRGs and the
// alternative HRG over the procedures as received.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/nac/AlternativeHrgStep.h"
#include "modes/nac/NACHrgSelection.h"
#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"

namespace grouper {
namespace {

using testing::ItemText;
using testing::LoadedFixture;

// Ranks: A01 9, X62B and X62C 5, X6221 4, X62A 3, X62E 1.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Site,Z1,1\n"
    "ProcHier,A01,9\n"
    "ProcHier,X62A,3\n"
    "ProcHier,X62B,5\n"
    "ProcHier,X62C,5\n"
    "ProcHier,X6221,4\n"
    "ProcHier,X62E,1\n"
    "Child,5,1\n"
    "CodeA,A,1\n";

// IsChild: "Age" is 5. HasA: a procedure is A.
constexpr const char* kRules =
    "Always,True,Age,1,1,0,Child\n"
    "IsChild,DataItemInList,Age,1,1,0,Child\n"
    "HasA,DataItemInList,Procedure,1,99,0,CodeA\n";

// Core1 gives the HRG of a procedure, Core5 the default and Core6 the alternative by specialty.
// For specialty 100 the HasA row comes first: WF11Z shows that an A was seen, and WF11B would show
// that it was not. The X62E row alone has an error code.
constexpr const char* kTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "Core1,OPCS,A01,Always,AA01A,,Always,\n"
    "Core1,OPCS,X62A,Always,WF51A,,Always,\n"
    "Core1,OPCS,X62B,Always,WF52A,,Always,\n"
    "Core1,OPCS,X62C,Always,WF53A,,Always,\n"
    "Core1,OPCS,X6221,Always,WF54A,,Always,\n"
    "Core1,OPCS,X62E,Always,WF55A,,Always,UZ09\n"
    "Core5,Default,0,IsChild,PB99Z,,Always,\n"
    "Core6,MAINSPEF,100,HasA,WF11Z,,Always,\n"
    "Core6,MAINSPEF,100,Always,WF11B,,Always,\n"
    "Core6,MAINSPEF,560,Always,UZ01Z,,Always,\n";

class OutpatientHrgTest : public testing::PreparedStepTest {
 protected:
  OutpatientHrgTest()
      : PreparedStepTest({{"Lists.csv", kLists},
                          {"RuleDefs.csv", kRules},
                          {"TriggerAndRulesToHrg.csv", kTriggers}}) {
    // Both steps are prepared from the same evaluator and data and report into the same status,
    // which is printed if either refuses.
    EXPECT_TRUE(selection_.Initialise(&evaluator_, loaded_.data(), status_)) << status_.Text();
    EXPECT_TRUE(alternative_.Initialise(&evaluator_, loaded_.data(), status_)) << status_.Text();
  }

  // The defaults lead to the last resort: age 40 is not in the Child list, so the default table
  // has no candidate, and first attendance "1" gives an HRG ending in B.
  static DataRecord Attendance(const ItemList& procedures, const char* firstAttendance = "1",
                               const char* age = "40") {
    DataRecord record;
    record.List("Procedure") = procedures;
    record.SetItem("FIRSTATT", firstAttendance);
    record.SetItem("Age", age);
    return record;
  }

  NACHrgSelection selection_;
  AlternativeHrgStep alternative_;
};

TEST_F(OutpatientHrgTest, FirstHrgThatAppliesDecides) {
  struct Case {
    const char* name;
    DataRecord record;
    const char* hrg;
    const char* method;
  };
  // This record and the next carry X62B, which by itself would give WF52A. The expected UZ01Z and
  // LB15Z therefore show that errors and an existing procedure HRG come before the assessment
  // codes.
  DataRecord withError = Attendance({"X62B"});
  withError.AddError(GroupingError("SEX", "3", MessageCode::kInvalid, Section::kEpisode));
  DataRecord withProcedureHrg = Attendance({"X62B"});
  withProcedureHrg.SetItem("ProcHRG", "LB15Z");
  // X62B with rank 5 beats X62A with rank 3, and between X62C and X62B, both 5, the first is kept.
  // A01 has rank 9 but is no assessment code, so X62A decides beside it. X62Z has no rank: age 5
  // then finds PB99Z in the default table, and age 40 falls through to WF01B. The method is U for
  // errors, P for a procedure, G for the default and O for the attendance.
  const Case cases[] = {
      {"a record with errors", withError, "UZ01Z", "U"},
      {"the procedure HRG", withProcedureHrg, "LB15Z", "P"},
      {"the assessment code of the higher rank", Attendance({"X62A", "X62B"}), "WF52A", "P"},
      {"equal ranks: the first", Attendance({"X62C", "X62B"}), "WF53A", "P"},
      {"only assessment codes count", Attendance({"A01", "X62A"}), "WF51A", "P"},
      {"a longer assessment code counts", Attendance({"X6221"}), "WF54A", "P"},
      {"no ranked assessment code: the default table", Attendance({"X62Z"}, "1", "5"), "PB99Z",
       "G"},
      {"no default candidate: the attendance HRG", Attendance({"X62Z"}), "WF01B", "O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run writes its results into the record, so it works on a copy of the constant case.
    DataRecord record = c.record;
    selection_.Run(record);
    EXPECT_EQ(ItemText(record, "HRG"), c.hrg);
    EXPECT_EQ(ItemText(record, "GroupingMethodFlag"), c.method);
    EXPECT_EQ(ItemText(record, "HRG_ERROR"), std::nullopt);
  }
}

TEST_F(OutpatientHrgTest, AssessmentCandidateKeepsItsErrorCode) {
  // The error code of the chosen row is copied to HRG_ERROR, but it does not displace the HRG or
  // change the method.
  DataRecord record = Attendance({"X62E"});
  selection_.Run(record);
  EXPECT_EQ(ItemText(record, "HRG"), "WF55A");
  EXPECT_EQ(ItemText(record, "GroupingMethodFlag"), "P");
  EXPECT_EQ(ItemText(record, "HRG_ERROR"), "UZ09");
}

TEST_F(OutpatientHrgTest, AttendanceHrgByFirstAttendanceAndProfessionals) {
  struct Case {
    const char* firstAttendance;
    ItemList procedures;
    const char* hrg;
  };
  // The first attendance sets the last letter: 1 gives B, 3 gives D, 4 gives C, and 2 or a blank
  // gives A. X622 or X623 turns WF01 into WF02, also when another code stands before it. The whole
  // code must match, so X6229 and X62 leave WF01B. None of these codes has a rank, so the
  // assessment step does not take them first.
  const Case cases[] = {
      {"1", {}, "WF01B"},       {"1", {"X623"}, "WF02B"},  {"3", {}, "WF01D"},
      {"3", {"X622"}, "WF02D"}, {"4", {}, "WF01C"},        {"4", {"B1", "X622"}, "WF02C"},
      {"2", {}, "WF01A"},       {"2", {"X623"}, "WF02A"},  {"", {}, "WF01A"},
      {"", {"X622"}, "WF02A"},  {"1", {"X6229"}, "WF01B"}, {"1", {"X62"}, "WF01B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firstAttendance) + " " + std::to_string(c.procedures.size()));
    DataRecord record = Attendance(c.procedures, c.firstAttendance);
    selection_.Run(record);
    EXPECT_EQ(ItemText(record, "HRG"), c.hrg);
    EXPECT_EQ(ItemText(record, "GroupingMethodFlag"), "O");
  }
}

TEST_F(OutpatientHrgTest, AlternativeHrgReadsTheProceduresAsReceived) {
  struct Case {
    const char* name;
    const char* specialty;
    bool withError;
    const char* alternative;
  };
  const Case cases[] = {
      {"a rule on a blanked code sees it again", "100", false, "WF11Z"},
      {"a specialty whose alternative is UZ01Z", "560", false, ""},
      {"a specialty without an entry", "300", false, ""},
      {"a record with errors gets none", "100", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first procedure is blank here but still A in ProcedureOld. Only the received list lets
    // HasA hold, so specialty 100 gives WF11Z and not WF11B.
    DataRecord record = Attendance({"", "X62A"});
    record.List("ProcedureOld") = {"A", "X62A"};
    record.SetItem("MAINSPEF", c.specialty);
    if (c.withError) {
      record.AddError(GroupingError("SEX", "3", MessageCode::kInvalid, Section::kEpisode));
    }
    alternative_.Run(record);
    // Where there is no alternative the item is written blank, not left out, and UZ01Z from the
    // table is turned into a blank as well.
    EXPECT_EQ(ItemText(record, "ALT_HRG"), c.alternative);
    // The received procedures replace the current ones and stay in the record afterwards, even if
    // it has errors or its specialty has no entry. A step that needs the blanked list must run
    // before this one.
    EXPECT_EQ(record.List("Procedure"), (ItemList{"A", "X62A"}));
  }
}

TEST(OutpatientHrgPreparation, NamesWhatIsMissingAndDoesNothingThen) {
  // Two lists are enough for the evaluator to be prepared, so the refusals below come from the
  // steps themselves.
  LoadedFixture empty({{"Lists.csv", "Approach,Y1,1\nSite,Z1,1\n"}});
  ASSERT_TRUE(empty.loaded());
  RuleEvaluator evaluator;
  ASSERT_TRUE(evaluator.Prepare(empty.data()));
  NACHrgSelection selection;
  AlternativeHrgStep alternative;
  PrepareStatus status;
  // Both calls add to the same status, so the text compared below joins their messages in the
  // order of the calls.
  EXPECT_FALSE(selection.Initialise(&evaluator, empty.data(), status));
  EXPECT_FALSE(alternative.Initialise(&evaluator, empty.data(), status));
  EXPECT_EQ(status.Text(),
            "no list ProcHier; no trigger table Core1; no trigger table Core5; "
            "no trigger table Core6");
  // ProcedureOld is filled and Procedure is absent. That Procedure is still absent at the end
  // shows that the unprepared step returned before it restored the received list.
  DataRecord record;
  record.List("ProcedureOld") = {"A"};
  EXPECT_EQ(selection.Run(record), StepOutcome::kNotRun);
  EXPECT_EQ(alternative.Run(record), StepOutcome::kNotRun);
  EXPECT_EQ(record.FindItem("HRG"), nullptr);
  EXPECT_EQ(record.FindItem("ALT_HRG"), nullptr);
  EXPECT_EQ(record.FindList("Procedure"), nullptr);
}

}  // namespace
}  // namespace grouper
