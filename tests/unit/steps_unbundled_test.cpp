// Behaviours of the unbundled HRG step in its admitted care and outpatient setups, over
// small enciphered reference data: which HRGs are appended, which errors arise, which
// codes the marker blanks, and when the record stops being groupable.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "records/DataRecord.h"
#include "records/MessageTable.h"
#include "rules/RuleEvaluator.h"
#include "steps/UnbundledHrgStep.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"

namespace grouper {
namespace {

using testing::ItemListOf;
using testing::LoadedFixture;

// Approach and Site hold the qualifier codes that the marker blanks after a matched code, and the
// step refuses to initialise without them. The other three lists serve the rules in kRules.
constexpr const char* kLists =
    "Approach,Y1,1\n"
    "Site,Z1,1\n"
    "Male,1,1\n"
    "NextB,B,1\n"
    "DrugCodes,D,1\n";

constexpr const char* kRules =
    "Always,True,,,,,Male\n"
    "IsMale,DataItemInList,SEX,,,,Male\n"
    "NextIsB,NextDataItemInList,Procedure,,,,NextB\n"
    "TakesDrug,DataItemInList,Procedure,1,99,,DrugCodes\n";

constexpr const char* kHeader = "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n";

// C1 is in UChem1, UChem2 and URadiot1; CX's UChem1 rule holds only for men; E5 to E7 and
// R6 give UZ01Z; CD's rule takes the drug code D with it; "A+B" is in URad and URadiot2.
// UNPCC: 192 when the code after the first procedure is B, 193 ungroupable, 194 always.
constexpr const char* kTriggers =
    "Uassess,OPCS,AS,Always,VC40Z,,Always,\n"
    "UChem1,OPCS,C1,Always,SB21Z,,Always,\n"
    "UChem2,OPCS,C1,Always,SB42Z,,Always,\n"
    "URadiot1,OPCS,C1,Always,SC22Z,,Always,\n"
    "UChem1,OPCS,CX,IsMale,SB22Z,,Always,\n"
    "UChem2,OPCS,CX,Always,SB43Z,,Always,\n"
    "UChem1,OPCS,E5,Always,UZ01Z,,Always,UZ05\n"
    "UChem1,OPCS,E6,Always,UZ01Z,,Always,UZ06\n"
    "UChem1,OPCS,E7,Always,UZ01Z,,Always,UZ07\n"
    "URenal,OPCS,R6,Always,UZ01Z,,Always,UZ06\n"
    "UDrugs,OPCS,D,Always,XD02Z,,Always,\n"
    "UChem1,OPCS,CD,TakesDrug,SB23Z,,Always,\n"
    "Urehab,OPCS,RH,Always,VC05Z,,Always,\n"
    "URad,OPCS,A+B,Always,RD20A,,Always,\n"
    "URadiot2,OPCS,A+B,Always,SC40Z,,Always,\n";

// Separate from kTriggers so that a fixture can be loaded without a UNPCC table, which the step
// allows. The row for 193 names UZ05, yet a match on it makes the record ungroupable without
// reporting an error.
constexpr const char* kSpecialtyTriggers =
    "UNPCC,TRETSPEF,192,NextIsB,XC90Z,,Always,\n"
    "UNPCC,TRETSPEF,193,Always,UZ01Z,,Always,UZ05\n"
    "UNPCC,TRETSPEF,194,Always,XC91Z,,Always,\n";

testing::FixtureFiles Files(const std::string& triggers) {
  return {{"Lists.csv", kLists},
          {"RuleDefs.csv", kRules},
          {"TriggerAndRulesToHrg.csv", kHeader + triggers}};
}

// An episode record: a woman under the given treatment specialty.
DataRecord Episode(const ItemList& procedures, const char* specialty = "300") {
  // The default specialty 300 has no row in UNPCC, so a case that leaves it out gets HRGs from
  // procedure codes only. SEX is 2, which is not in the list Male, so CX falls through from UChem1
  // to UChem2.
  DataRecord record;
  record.List("Procedure") = procedures;
  record.SetItem("SEX", "2");
  record.SetItem("TRETSPEF", specialty);
  return record;
}

// Both steps share the base fixture's evaluator and reference data, so a difference between their
// results comes from the setup alone: admitted care splits its tables into two groups and looks up
// the specialty, outpatient care does neither.
class UnbundledHrgStepTest : public testing::PreparedStepTest {
 protected:
  UnbundledHrgStepTest()
      : PreparedStepTest(Files(std::string(kTriggers) + kSpecialtyTriggers)),
        admitted_(kAdmittedCareUnbundled),
        outpatient_(kOutpatientUnbundled) {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow. A failed preparation is reported here and the test body still runs.
    EXPECT_TRUE(admitted_.Initialise(&evaluator_, loaded_.data(), status_)) << status_.Text();
    EXPECT_TRUE(outpatient_.Initialise(&evaluator_, loaded_.data(), status_)) << status_.Text();
  }

  UnbundledHrgStep admitted_;
  UnbundledHrgStep outpatient_;
};

struct OutcomeCase {
  const char* name;
  DataRecord record;
  std::optional<ItemList> unbundled;  // nullopt: the list is never created
  ItemList procedures;                // after the step
  StepOutcome outcome;
};

// Suits only cases without errors, since the last check wants an empty error list. Ungroupable
// HRGs that report an error are tested on their own.
void ExpectOutcomes(const UnbundledHrgStep& step, std::initializer_list<OutcomeCase> cases) {
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = c.record;
    EXPECT_EQ(step.Run(record), c.outcome);
    EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), c.unbundled);
    EXPECT_EQ(record.List("Procedure"), c.procedures);
    EXPECT_TRUE(record.errors().empty());
  }
}

// C1 has entries in three tables. UChem1 gives SB21Z and settles the first group, so UChem2's
// SB42Z is not taken; URadiot1 in the second group still gives SC22Z. A match in the first group
// does not keep the code from the second.
TEST_F(UnbundledHrgStepTest, AdmittedCareTakesOneHrgFromEachGroupOfTables) {
  DataRecord rehabilitation = Episode({"RH"});
  rehabilitation.SetItem("REHABILITATIONDAYS", "12");
  ExpectOutcomes(admitted_,
                 {
                     {"the first tables first, then the second",
                      Episode({"C1"}),
                      ItemList{"SB21Z", "SC22Z"},
                      {""},
                      StepOutcome::kMatched},
                     {"an entry whose rules fail passes to the next table",
                      Episode({"CX"}),
                      ItemList{"SB43Z"},
                      {""},
                      StepOutcome::kMatched},
                     {"rehabilitation counted by its days",
                      rehabilitation,
                      ItemList{"VC05Z*12"},
                      {""},
                      StepOutcome::kMatched},
                     {"codes without an entry",
                      Episode({"Q", "", "R"}),
                      std::nullopt,
                      {"Q", "", "R"},
                      StepOutcome::kNoMatch},
                     {"no procedures", Episode({}), std::nullopt, {}, StepOutcome::kNoMatch},
                 });
}

// An absent, an empty and a zero number of days lead to the same VC05Z*1, so a matched
// rehabilitation code keeps its HRG and is not counted as nothing.
TEST_F(UnbundledHrgStepTest, RehabilitationWithoutItsDaysCountsOneDay) {
  for (const char* days : std::initializer_list<const char*>{"", "0", nullptr}) {
    SCOPED_TRACE(days ? days : "absent");
    DataRecord record = Episode({"RH"});
    if (days) record.SetItem("REHABILITATIONDAYS", days);
    EXPECT_EQ(admitted_.Run(record), StepOutcome::kMatched);
    EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), ItemList{"VC05Z*1"});
  }
}

// For specialty 192 the rule NextIsB looks at the code after the gate. With A, C, B the single
// lookup happens at A, whose next code is C, and fails; a second lookup at C would find B and add
// XC90Z. A record without a non-empty code still gets its lookup, and a specialty match blanks no
// procedure.
TEST_F(UnbundledHrgStepTest, TheSpecialtyIsLookedUpOnceAtTheFirstCode) {
  ExpectOutcomes(
      admitted_,
      {
          {"without procedures", Episode({}, "194"), ItemList{"XC91Z"}, {}, StepOutcome::kMatched},
          {"with only empty codes",
           Episode({"", ""}, "194"),
           ItemList{"XC91Z"},
           {"", ""},
           StepOutcome::kMatched},
          {"once for several codes",
           Episode({"Q", "R", "S"}, "194"),
           ItemList{"XC91Z"},
           {"Q", "R", "S"},
           StepOutcome::kMatched},
          // The rule holds only when the gate is the first non-empty code, whose next is B.
          {"at the first non-empty code",
           Episode({"", "A", "B"}, "192"),
           ItemList{"XC90Z"},
           {"", "A", "B"},
           StepOutcome::kMatched},
          {"not at a later code",
           Episode({"A", "C", "B"}, "192"),
           std::nullopt,
           {"A", "C", "B"},
           StepOutcome::kNoMatch},
          {"between the first and the second tables",
           Episode({"C1"}, "194"),
           ItemList{"SB21Z", "XC91Z", "SC22Z"},
           {""},
           StepOutcome::kMatched},
          {"ungroupable, without an error",
           Episode({}, "193"),
           ItemList{"UZ01Z"},
           {},
           StepOutcome::kErrorHrg},
      });
}

// An error HRG stops grouping whether or not a message is written. The message needs both an entry
// in the first tables and one of the codes UZ05 or UZ06: E7 fails on the code, R6 on the table,
// because URenal belongs to the second group.
TEST_F(UnbundledHrgStepTest, UngroupableHrgsReportTheirErrorsOnlyFromTheFirstTables) {
  struct Case {
    const char* name;
    ItemList procedures;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"UZ05 in the first tables",
       {"Q", "E5"},
       "UZ05 - Invalid procedure for Casemix grouping purposes"},
      {"UZ06 in the first tables",
       {"Q", "", "E6"},
       "UZ06 - Poorly coded procedure for Casemix grouping purposes"},
      {"another error code", {"E7"}, std::nullopt},
      {"UZ06 in the second tables", {"R6"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Episode(c.procedures);
    EXPECT_EQ(admitted_.Run(record), StepOutcome::kErrorHrg);
    EXPECT_FALSE(UnbundledAllowsGrouping(StepOutcome::kErrorHrg));
    EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), ItemList{"UZ01Z"});
    ASSERT_EQ(record.errors().size(), c.message ? 1u : 0u);
    if (!c.message) continue;
    const GroupingError& error = record.errors().front();
    EXPECT_EQ(error.field, "Procedure");
    EXPECT_EQ(error.value, c.procedures.back());
    // The ungroupable code is the last one in each case, so its position is the size less one.
    // Positions count from zero and include empty entries: E6 after Q and a blank is at 3 - 1 = 2.
    EXPECT_EQ(error.index, std::to_string(c.procedures.size() - 1));
    EXPECT_EQ(MessageText(error.code), *c.message);
    EXPECT_EQ(error.section, Section::kEpisode);
  }
}

// After C1 the marker goes on through Y1, the empty entry and Z1, since Y1 is in Approach, Z1 in
// Site and a blank does not end the run; Q is in neither list and stays. In the drug cases the
// difference is XD02Z: with CD the rule TakesDrug has used D up, while C1's rule Always refers to
// no code.
TEST_F(UnbundledHrgStepTest, TheMarkerBlanksWhatEachMatchAccountsFor) {
  ExpectOutcomes(admitted_, {
                                {"the code and the qualifiers after it",
                                 Episode({"C1", "Y1", "", "Z1", "Q"}),
                                 ItemList{"SB21Z", "SC22Z"},
                                 {"", "", "", "", "Q"},
                                 StepOutcome::kMatched},
                                // D is blanked by CD's rule before the walk reaches it.
                                {"a code the rule refers to counts no more",
                                 Episode({"CD", "D"}),
                                 ItemList{"SB23Z"},
                                 {"", ""},
                                 StepOutcome::kMatched},
                                {"without the rule the drug counts",
                                 Episode({"C1", "D"}),
                                 ItemList{"SB21Z", "SC22Z", "XD02Z"},
                                 {"", ""},
                                 StepOutcome::kMatched},
                            });
}

// ProcedureOld starts with the two codes as received and gains A+B for each match. Admitted care
// matches twice, in URad and URadiot2, which makes four entries; outpatient care takes only URad's
// match, which makes three.
TEST_F(UnbundledHrgStepTest, ACombinedCodeIsKeptAsReceivedOncePerMatch) {
  for (UnbundledHrgStep* step : {&admitted_, &outpatient_}) {
    DataRecord record = Episode({"A+B", "Q"});
    record.List("ProcedureOld") = {"A+B", "Q"};
    step->Run(record);
    const bool admitted = step == &admitted_;
    SCOPED_TRACE(admitted ? "admitted care" : "outpatient");
    const ItemList unbundled = admitted ? ItemList{"RD20A", "SC40Z"} : ItemList{"RD20A"};
    const ItemList received =
        admitted ? ItemList{"A+B", "Q", "A+B", "A+B"} : ItemList{"A+B", "Q", "A+B"};
    EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), unbundled);
    EXPECT_EQ(record.List("ProcedureOld"), received);
  }
}

// The position is that of the last non-empty code, R at 2 counted from zero; the empty entry at 3
// does not move it. For a record without procedures the step still names the gate field and
// creates the list.
TEST_F(UnbundledHrgStepTest, GateItemsNameEachNonEmptyProcedure) {
  DataRecord record = Episode({"Q", "", "R", ""});
  admitted_.Run(record);
  EXPECT_EQ(*record.FindItem("GateTriggerField"), "Procedure");
  EXPECT_EQ(*record.FindItem("GateTriggerPos"), "2");
  DataRecord none;
  admitted_.Run(none);
  EXPECT_EQ(*none.FindItem("GateTriggerField"), "Procedure");
  EXPECT_NE(none.FindList("Procedure"), nullptr);
}

// C1 shows the difference from admitted care: with the nine tables as a single group, UChem1 gives
// SB21Z and URadiot1 adds nothing, so SC22Z is missing. R6 differs too, as URenal's UZ06 is
// reported here.
TEST_F(UnbundledHrgStepTest, OutpatientCareTakesOneHrgPerCodeFromAllNineTables) {
  ExpectOutcomes(
      outpatient_,
      {
          {"one match per code", Episode({"C1"}), ItemList{"SB21Z"}, {""}, StepOutcome::kMatched},
          {"two codes",
           Episode({"AS", "D"}),
           ItemList{"VC40Z", "XD02Z"},
           {"", ""},
           StepOutcome::kMatched},
          {"no specialty lookup", Episode({}, "194"), std::nullopt, {}, StepOutcome::kNoMatch},
      });
  DataRecord record = Episode({"R6"});
  EXPECT_EQ(outpatient_.Run(record), StepOutcome::kErrorHrg);
  ASSERT_EQ(record.errors().size(), 1u);  // every table reports its errors
  EXPECT_EQ(MessageText(record.errors().front().code),
            "UZ06 - Poorly coded procedure for Casemix grouping purposes");
}

// The step refuses before touching the record, even the gate items. C1 and specialty 194 would
// both match in a prepared step, so the lack of HRGs comes from the missing preparation.
TEST_F(UnbundledHrgStepTest, UninitialisedStepLeavesTheRecordUngroupable) {
  UnbundledHrgStep step(kAdmittedCareUnbundled);
  DataRecord record = Episode({"C1"}, "194");
  EXPECT_EQ(step.Run(record), StepOutcome::kNotRun);
  EXPECT_FALSE(UnbundledAllowsGrouping(StepOutcome::kNotRun));
  EXPECT_EQ(record.List("Procedure"), ItemList{"C1"});
  EXPECT_EQ(record.FindList("UnbundledHRG"), nullptr);
  EXPECT_EQ(record.FindItem("GateTriggerField"), nullptr);
}

// A missing UNPCC turns the specialty lookup off, so 194 adds no XC91Z. A UNPCC that is there but
// keyed by OPCS is refused, because it has no entries to look up by specialty.
TEST_F(UnbundledHrgStepTest, TheSpecialtyTableIsOptionalButMustBeKeyedBySpecialty) {
  LoadedFixture withoutSpecialty(Files(kTriggers));
  LoadedFixture wrongField(Files(std::string(kTriggers) + "UNPCC,OPCS,Q,Always,XC90Z,,Always,\n"));
  ASSERT_TRUE(withoutSpecialty.loaded()) << withoutSpecialty.data().lastFailure();
  ASSERT_TRUE(wrongField.loaded()) << wrongField.data().lastFailure();

  UnbundledHrgStep step(kAdmittedCareUnbundled);
  PrepareStatus status;
  EXPECT_TRUE(step.Initialise(&evaluator_, withoutSpecialty.data(), status)) << status.Text();
  DataRecord record = Episode({"C1"}, "194");
  EXPECT_EQ(step.Run(record), StepOutcome::kMatched);
  EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), (ItemList{"SB21Z", "SC22Z"}));

  // The same step was usable a moment ago. After the failed call it must not go on with the
  // earlier tables, so Run reports kNotRun.
  EXPECT_FALSE(step.Initialise(&evaluator_, wrongField.data(), status));
  EXPECT_EQ(status.Text(), "the trigger table UNPCC has no field TRETSPEF");
  DataRecord refused = Episode({"C1"});
  EXPECT_EQ(step.Run(refused), StepOutcome::kNotRun);
}

// The rows leave UChem2 out and give URenal only under ICD, two different faults. Initialise goes
// on after the first, and the status holds both, joined with "; ".
TEST_F(UnbundledHrgStepTest, InitialiseNamesEveryMissingTableAndForgetsAnEarlierOne) {
  const std::string withoutChem2AndRenal =
      "Uassess,OPCS,AS,Always,VC40Z,,Always,\n"
      "UChem1,OPCS,C1,Always,SB21Z,,Always,\n"
      "UDrugs,OPCS,D,Always,XD02Z,,Always,\n"
      "URad,OPCS,A+B,Always,RD20A,,Always,\n"
      "URadiot1,OPCS,C1,Always,SC22Z,,Always,\n"
      "URadiot2,OPCS,A+B,Always,SC40Z,,Always,\n"
      "Urehab,OPCS,RH,Always,VC05Z,,Always,\n"
      "URenal,ICD,R6,Always,UZ01Z,,Always,UZ06\n";
  LoadedFixture missing(Files(withoutChem2AndRenal));
  LoadedFixture noQualifiers({{"Lists.csv", "Male,1,1\nNextB,B,1\nDrugCodes,D,1\n"},
                              {"RuleDefs.csv", kRules},
                              {"TriggerAndRulesToHrg.csv", std::string(kHeader) + kTriggers}});
  ASSERT_TRUE(missing.loaded()) << missing.data().lastFailure();
  ASSERT_TRUE(noQualifiers.loaded()) << noQualifiers.data().lastFailure();
  struct Case {
    const char* name;
    const RuleEvaluator* evaluator;
    const ReferenceData& data;
    const char* problem;
  };
  const Case cases[] = {
      {"no evaluator", nullptr, loaded_.data(), "the unbundled HRG step has no rule evaluator"},
      {"tables missing", &evaluator_, missing.data(),
       "no trigger table UChem2; the trigger table URenal has no field OPCS"},
      {"no qualifier lists", &evaluator_, noQualifiers.data(), "no list Approach; no list Site"},
  };
  for (const UnbundledHrgSetup* setup : {&kAdmittedCareUnbundled, &kOutpatientUnbundled}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      UnbundledHrgStep step(*setup);
      PrepareStatus good;
      // A successful first call gives the step tables that the failing second call has to drop. It
      // gets a status of its own, which keeps `status` to the problems of the second call.
      ASSERT_TRUE(step.Initialise(&evaluator_, loaded_.data(), good));
      PrepareStatus status;
      EXPECT_FALSE(step.Initialise(c.evaluator, c.data, status));
      EXPECT_EQ(status.Text(), c.problem);
      DataRecord record = Episode({"C1"}, "194");
      EXPECT_EQ(step.Run(record), StepOutcome::kNotRun);
      EXPECT_EQ(record.FindList("UnbundledHRG"), nullptr);
    }
  }
}

}  // namespace
}  // namespace grouper
