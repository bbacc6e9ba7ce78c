// The procedure steps that admitted and outpatient care share, run on the project's sample
// reference data as the build enciphers it, with episodes like those of the examples: the
// code combinations, unbundled HRGs and palliative care HRGs that the sample gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "records/DataRecord.h"
#include "records/MessageTable.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/CodeDeleteLogic.h"
#include "steps/PalliativeCareStep.h"
#include "steps/UnbundledHrgStep.h"
#include "support/PluginLibrary.h"
#include "support/PreparedStepTest.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// Each test gets a fresh fixture object from GoogleTest, so the data is loaded and the steps are
// initialised again for each one. Records come from Episode and go either through one step or
// through RunAdmitted; the checks then read the items the steps left in the record.
class SampleProcedureStepsTest : public ::testing::Test {
 protected:
  SampleProcedureStepsTest()
      : unbundled_(kAdmittedCareUnbundled),
        palliative_(kAdmittedCarePalliative),
        outpatientPalliative_(kOutpatientPalliative) {
    // The checks here are EXPECT_ macros because the ASSERT_ ones return from the function, which
    // a constructor doesn't allow. A failure is therefore reported and the later calls still run.
    EXPECT_TRUE(std::filesystem::exists(SampleDataFolder() + "Combination.csv.enc"))
        << "the sample data is enciphered by the sample_data target";
    // Order matters: the evaluator is prepared from the loaded data, and each step is initialised
    // with both.
    EXPECT_TRUE(data_.Load(SampleDataFolder())) << data_.lastFailure();
    PrepareStatus status;
    EXPECT_TRUE(evaluator_.Prepare(data_, status));
    EXPECT_TRUE(codeDelete_.Initialise(&evaluator_, data_, status));
    EXPECT_TRUE(unbundled_.Initialise(&evaluator_, data_, status));
    EXPECT_TRUE(palliative_.Initialise(&evaluator_, data_, status));
    EXPECT_TRUE(outpatientPalliative_.Initialise(&evaluator_, data_, status));
    EXPECT_TRUE(status.ok()) << status.Text();
  }

  // An adult episode; `durations` is the duration array the episode derivations build:
  // net duration, critical care, rehabilitation and palliative care days.
  static DataRecord Episode(const ItemList& procedures, const char* specialty,
                            const ItemList& durations = {"1", "0", "0", "0"}) {
    DataRecord record;
    record.SetItem("Age", "70");
    record.SetItem("SEX", "1");
    record.SetItem("TRETSPEF", specialty);
    record.List("Procedure") = procedures;
    // The second copy keeps the codes as sent, which lets a test compare them with the rewritten
    // `Procedure` list.
    record.List("ProcedureOld") = procedures;
    record.List("EpiDurArray") = durations;
    return record;
  }

  // The admitted care order: code combinations, then unbundled, then palliative care.
  StepOutcome RunAdmitted(DataRecord& record) const {
    // This goes first because it rewrites `Procedure`, the list the unbundled step works on next:
    // a code that a combination has blanked is no longer there to be found.
    codeDelete_.Run(record);
    const StepOutcome unbundled = unbundled_.Run(record);
    // Runs whatever the unbundled step returned, and its own outcome is dropped; callers see only
    // the unbundled one.
    palliative_.Run(record);
    return unbundled;
  }

  ReferenceData data_;
  // The steps receive this object's address, so it is declared before them and destroyed after
  // them.
  RuleEvaluator evaluator_;
  CodeDeleteLogic codeDelete_;
  UnbundledHrgStep unbundled_;
  PalliativeCareStep palliative_;
  PalliativeCareStep outpatientPalliative_;
};

// A matched row writes its result over one code and an empty string over the other, so the list
// keeps its length and the other codes keep their positions. In the four-code case W401 at index 2
// becomes W401+Z941 and index 3 becomes empty, while W371 and Z942 stay.
TEST_F(SampleProcedureStepsTest, CombinationRowsRewriteTheProceduresTheyName) {
  struct Case {
    const char* name;
    ItemList before;
    ItemList after;
  };
  const Case cases[] = {
      {"bilateral hip replacement", {"W371", "Z941"}, {"W371+Z941", ""}},
      {"bilateral knee replacement after a hip replacement",
       {"W371", "Z942", "W401", "Z941"},
       {"W371", "Z942", "W401+Z941", ""}},
      {"a hip replacement with its side", {"W371", "Z942"}, {"W371", "Z942"}},
      {"angiography within a coronary intervention", {"K751", "K634"}, {"K751", ""}},
      {"appendicectomy with separately coded drainage", {"H012", "T341"}, {"H011", ""}},
      {"laparoscopic appendicectomy", {"H012", "Y752"}, {"H012", "Y752"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Episode(c.before, "110");
    codeDelete_.Run(record);
    EXPECT_EQ(record.List("Procedure"), c.after);
    EXPECT_EQ(record.List("ProcedureOld"), c.before);
  }
}

// The HRG lists are compared in order, and a day-based HRG carries its count after an asterisk, as
// in VC04Z*18 for 18 rehabilitation days. Procedures that gave an HRG are left as empty strings,
// not removed.
TEST_F(SampleProcedureStepsTest, AdmittedEpisodesGetTheirUnbundledAndPalliativeHrgs) {
  DataRecord rehabilitation = Episode({"U544"}, "314", {"6", "0", "18", "0"});
  rehabilitation.SetItem("REHABILITATIONDAYS", "18");
  DataRecord palliativeMedicine = Episode({}, "315", {"4", "0", "0", "5"});
  palliativeMedicine.SetItem("SPCDAYS", "5");
  DataRecord palliativeElsewhere = Episode({}, "300", {"3", "0", "0", "3"});
  palliativeElsewhere.SetItem("SPCDAYS", "3");
  struct Case {
    const char* name;
    DataRecord record;
    ItemList unbundled;
    ItemList procedures;  // after the steps
  };
  const Case cases[] = {
      {"chemotherapy delivered and procured",
       Episode({"X721", "X701"}, "800"),
       {"SB42Z", "SB21Z"},
       {"", ""}},
      {"critical care days and haemodialysis",
       Episode({"X403"}, "192", {"7", "3", "0", "0"}),
       {"XC90Z", "LE01A"},
       {""}},
      {"rehabilitation of 18 days", rehabilitation, {"VC04Z*18"}, {""}},
      {"palliative medicine", palliativeMedicine, {"SD01A*5"}, {}},
      {"palliative care under general medicine", palliativeElsewhere, {"SD03A*3"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = c.record;
    EXPECT_TRUE(UnbundledAllowsGrouping(RunAdmitted(record)));
    EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), c.unbundled);
    EXPECT_EQ(record.List("Procedure"), c.procedures);
    EXPECT_TRUE(record.errors().empty());
  }
}

TEST_F(SampleProcedureStepsTest, AnUnspecifiedChemotherapyBandMakesTheEpisodeUngroupable) {
  DataRecord record = Episode({"X709"}, "800");
  EXPECT_EQ(RunAdmitted(record), StepOutcome::kErrorHrg);
  EXPECT_EQ(ItemListOf(record, "UnbundledHRG"), ItemList{"UZ01Z"});
  // Fatal, since front() on an empty error list below would be undefined.
  ASSERT_EQ(record.errors().size(), 1u);
  EXPECT_EQ(MessageText(record.errors().front().code),
            "UZ06 - Poorly coded procedure for Casemix grouping purposes");
}

TEST_F(SampleProcedureStepsTest, OutpatientPalliativeCareHasNoHrgForNursing) {
  DataRecord medicine = Episode({}, "315");
  EXPECT_EQ(outpatientPalliative_.Run(medicine), StepOutcome::kMatched);
  EXPECT_EQ(ItemListOf(medicine, "UnbundledHRG"), ItemList{"SD04A*1"});
  DataRecord nursing = Episode({}, "950");
  // With two days recorded, the missing HRG can't be put down to a lack of days.
  nursing.SetItem("SPCDAYS", "2");
  EXPECT_EQ(outpatientPalliative_.Run(nursing), StepOutcome::kNoMatch);
  // Expects no value at all, which is different from an item holding an empty list.
  EXPECT_EQ(ItemListOf(nursing, "UnbundledHRG"), std::nullopt);
}

}  // namespace
}  // namespace grouper::testing
