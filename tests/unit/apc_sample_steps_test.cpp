// The admitted care episode steps in their grouping order on the project's own sample
// reference data: the outcomes that data/sample/README.md promises for these steps.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/apc/BestPracticeStep.h"
#include "modes/apc/BurnsStep.h"
#include "modes/apc/ComplicationDiagnoses.h"
#include "modes/apc/EpisodeDurations.h"
#include "modes/apc/HrgSelection.h"
#include "modes/apc/PbcStep.h"
#include "modes/apc/TraumaStep.h"
#include "records/DataRecord.h"
#include "rules/RuleEvaluator.h"
#include "steps/DiagnosisHrgStep.h"
#include "steps/ExceptionHrgStep.h"
#include "steps/ProcedureHrgStep.h"
#include "support/FixtureData.h"
#include "support/PreparedStepTest.h"

namespace grouper {
namespace {

using testing::ItemText;
using testing::LoadedFixture;
using testing::SampleFiles;
using Text = std::optional<std::string>;  // nullopt: the item is absent

// The episode steps of this mode that the sample outcomes depend on, prepared once.
class SampleEpisodeSteps {
 public:
  // The evaluator is prepared before the steps receive its address. The && chain stops at the
  // first failure, so later steps stay uninitialised and problems_ tells what went wrong up to
  // that point.
  explicit SampleEpisodeSteps(const ReferenceData& data) {
    PrepareStatus status;
    prepared_ = evaluator_.Prepare(data, status) && trauma_.Initialise(&evaluator_, data, status) &&
                burns_.Initialise(&evaluator_, data, status) &&
                procedure_.Initialise(&evaluator_, data, status) &&
                exception_.Initialise(&evaluator_, data, status) &&
                diagnosis_.Initialise(&evaluator_, data, status) &&
                pbc_.Initialise(&evaluator_, data, status) &&
                bestPractice_.Initialise(&evaluator_, data, status);
    problems_ = status.Text();
  }

  bool prepared() const { return prepared_; }
  const std::string& problems() const { return problems_; }

  // Durations and complications are derived first so that the steps after them can use the
  // results. The next five steps each offer a candidate HRG, and the selection has to wait for all
  // of them, because an error candidate from a late step can block an earlier valid one.
  void Group(DataRecord& episode) const {
    DeriveEpisodeDurations(episode);
    DeriveComplicationDiagnoses(episode);
    trauma_.Run(episode);
    burns_.Run(episode);
    procedure_.Run(episode);
    exception_.Run(episode);
    diagnosis_.Run(episode);
    SelectHrg(episode);
    // The category does not depend on the chosen HRG: T300 ends as UZ01Z and still gets PBC16A.
    pbc_.Run(episode);
    // SelectHrg leaves an HRG on the record in each outcome, so the dereference holds here but
    // would not before that call. An ungrouped episode, UZ01Z, gets no best-practice codes.
    if (*episode.FindItem("HRG") != "UZ01Z") bestPractice_.Run(episode);
  }

 private:
  // Declared before the steps that are given its address, so it is built first and destroyed last.
  RuleEvaluator evaluator_;
  TraumaStep trauma_;
  BurnsStep burns_;
  ProcedureHrgStep procedure_;
  ExceptionHrgStep exception_;
  DiagnosisHrgStep diagnosis_;
  PbcStep pbc_;
  BestPracticeStep bestPractice_;
  bool prepared_ = false;
  std::string problems_;
};

// The defaults describe a man of 60 staying nine days with admission method 21. Cases override the
// method and the duration where the outcome depends on them, such as 11 and 0 for same-day
// chemotherapy.
DataRecord Episode(const ItemList& diagnoses, const ItemList& procedures,
                   const char* admimeth = "21", const char* epiDur = "9") {
  DataRecord episode;
  episode.SetItem("Age", "60");
  episode.SetItem("SEX", "1");
  episode.SetItem("CLASSPAT", "1");
  episode.SetItem("ADMIMETH", admimeth);
  episode.SetItem("EpiDur", epiDur);
  episode.SetItem("MAINSPEF", "110");
  episode.SetItem("TRETSPEF", "110");
  episode.List("Diagnosis") = diagnoses;
  episode.List("Procedure") = procedures;
  return episode;
}

TEST(SampleEpisodeStepsTest, ReachTheDocumentedOutcomes) {
  const LoadedFixture loaded(SampleFiles());
  // Loading and preparation are asserted separately, so a failure shows whether the files or the
  // steps are at fault, with the reason in the output.
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  const SampleEpisodeSteps steps(loaded.data());
  ASSERT_TRUE(steps.prepared()) << steps.problems();

  const Text none;
  // dominantTrauma and bp are optional because their absence is itself an expected outcome,
  // different from an empty text or list.
  struct Case {
    const char* name;
    DataRecord episode;
    const char* hrg;
    const char* method;
    Text dominantTrauma;
    const char* pbc;
    std::optional<ItemList> bp;
  };
  // Neighbouring cases differ in one input so that its effect shows. W371 with Z942 gives VA02Z;
  // without it the trauma rule fails and VA06Z stays, yet W371 is still recorded as the dominant
  // trauma procedure. S729 beside primary S720 is left out of the complications and gives HT12B,
  // while I489 in its place counts and gives HT12A. Admission method 11 instead of 21 keeps HT12C
  // but loses BPFHF.
  const Case cases[] = {
      {"trauma by diagnosis, refined by the trauma procedure",
       Episode({"S720", "S270", "D649"}, {"W461"}), "VA02Z", "M", "W461", "PBC16A", std::nullopt},
      {"trauma procedure with its side coded after it", Episode({"S720", "S270"}, {"W371", "Z942"}),
       "VA02Z", "M", "W371", "PBC16A", std::nullopt},
      {"trauma procedure whose trauma rule fails", Episode({"S720", "S270"}, {"W371"}), "VA06Z",
       "M", "W371", "PBC16A", std::nullopt},
      {"trauma by diagnosis only", Episode({"S065", "S720"}, {}), "VA06Z", "M", none, "PBC16A",
       std::nullopt},
      {"no second injury: the procedure decides", Episode({"S720", "I10X"}, {"W461"}), "HT12C", "P",
       none, "PBC16A", ItemList{"BPFHF"}},
      {"an elective fracture repair has no best-practice code",
       Episode({"S720", "I10X"}, {"W461"}, "11"), "HT12C", "P", none, "PBC16A", std::nullopt},
      {"burn refined by nothing", Episode({"T222", "T310"}, {}), "JB12C", "B", none, "PBC16A",
       std::nullopt},
      {"burn refined by a skin graft", Episode({"T222", "T310"}, {"S351"}), "JB12A", "B", none,
       "PBC16A", std::nullopt},
      {"large burn", Episode({"T222", "T315"}, {"S351"}), "JB11Z", "B", none, "PBC16A",
       std::nullopt},
      {"burn of unspecified region", Episode({"T300"}, {}), "UZ01Z", "U", none, "PBC16A",
       std::nullopt},
      {"an unspecified code of the primary category is no complication",
       Episode({"S720", "S729", "A419"}, {"W461"}), "HT12B", "P", none, "PBC16A",
       ItemList{"BPFHF"}},
      {"a specified code of another category is one", Episode({"S720", "I489", "A419"}, {"W461"}),
       "HT12A", "P", none, "PBC16A", ItemList{"BPFHF"}},
      {"same-day chemotherapy: the exception", Episode({"Z511", "C509"}, {}, "11", "0"), "SB97Z",
       "G", none, "PBC02X", std::nullopt},
      {"a diagnosis without a best-practice code", Episode({"I210"}, {}), "EB10C", "D", none,
       "PBC10A", std::nullopt},
      {"an error diagnosis HRG blocks the procedure HRG", Episode({"R69X"}, {"W371"}), "UZ01Z", "U",
       none, "PBC02U1", std::nullopt},
      {"a diagnosis without a category", Episode({"R69X"}, {}), "UZ01Z", "U", none, "PBC02U1",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Group adds results to the episode, and the cases are const, so a copy is grouped.
    DataRecord episode = c.episode;
    steps.Group(episode);
    EXPECT_EQ(ItemText(episode, "HRG"), c.hrg);
    EXPECT_EQ(ItemText(episode, "GroupingMethodFlag"), c.method);
    EXPECT_EQ(ItemText(episode, "DomTraumaProcedure"), c.dominantTrauma);
    EXPECT_EQ(ItemText(episode, "PBC"), c.pbc);
    // FindList returns null for an absent list; the optional keeps that apart from a list that
    // exists but is empty.
    const ItemList* bp = episode.FindList("BP");
    EXPECT_EQ(bp ? std::optional<ItemList>(*bp) : std::nullopt, c.bp);
  }
}

}  // namespace
}  // namespace grouper
