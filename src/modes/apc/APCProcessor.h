// The grouping mode "APC": admitted patient care spells of up to 87 consultant episodes.
// Every episode is checked and grouped on its own; then the spell is grouped, either as its
// only episode, which then carries the spell items itself, or, for any other number of
// episodes, as a spell record assembled around a dominant episode.
#ifndef GROUPER_MODES_APC_APCPROCESSOR_H_
#define GROUPER_MODES_APC_APCPROCESSOR_H_

#include <memory>

#include "modes/ModeProcessorBase.h"
#include "modes/apc/BestPracticeStep.h"
#include "modes/apc/BurnsStep.h"
#include "modes/apc/PbcStep.h"
#include "modes/apc/SpellBuilder.h"
#include "modes/apc/SpellValidator.h"
#include "modes/apc/TraumaStep.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/CodeDeleteLogic.h"
#include "steps/DiagnosisHrgStep.h"
#include "steps/ExceptionHrgStep.h"
#include "steps/PalliativeCareStep.h"
#include "steps/ProcedureHrgStep.h"
#include "steps/UnbundledHrgStep.h"
#include "validation/EpisodeValidator.h"

namespace grouper {

class APCProcessor : public ModeProcessorBase {
 public:
  APCProcessor();

 protected:
  // Groups every episode, then the spell.
  bool GroupRequest(GroupingRequest& request) const override;

  // Creates the two validators with their rules and prepares every step, in the order
  // the steps run; every piece is looked up, so that each missing one is named. What an
  // earlier Initialise kept is dropped first.
  bool InitialiseMode(const ReferenceData& data, PrepareStatus& status) override;

 private:
  // Checks, derives and groups one episode; true when it ended grouped.
  bool GroupEpisode(DataRecord& episode) const;
  // The spell of exactly one episode: the episode is the result record.
  void GroupOneEpisodeSpell(GroupingRequest& request) const;
  // The spell of none or several episodes: the spell record is the result record.
  void GroupAssembledSpell(GroupingRequest& request, bool allEpisodesGrouped) const;
  // Every episode grouped and the spell's own checks passed; the checks run in any case.
  bool ValidateSpell(GroupingRequest& request) const;
  // The spell's "Procedure" and "ProcedureOld" lists and the procedure source list.
  static void AssembleProcedures(GroupingRequest& request);
  // The HRG finding steps on the assembled spell record.
  void FindSpellHrg(GroupingRequest& request) const;
  // The best-practice codes of the result record, read over the procedures as coded.
  void AddBestPractice(DataRecord& result) const;

  // Owned in the order the mode prepares them; every step is read-only during Process.
  std::unique_ptr<EpisodeValidator> episodeValidator_;  // the episode input rules
  std::unique_ptr<SpellValidator> spellValidator_;      // the spell checks
  CodeDeleteLogic codeDelete_;                          // with its own deletion marker
  UnbundledHrgStep unbundledStep_{kAdmittedCareUnbundled};
  PalliativeCareStep palliativeStep_{kAdmittedCarePalliative};
  ProcedureHrgStep procedureStep_;
  RuleEvaluator evaluator_;  // shared by every step; holds the qualifier lists
  TraumaStep traumaStep_;
  BurnsStep burnsStep_;
  ExceptionHrgStep exceptionStep_;
  DiagnosisHrgStep diagnosisStep_;
  PbcStep episodePbcStep_{PbcSource::kEpisode};
  PbcStep spellPbcStep_{PbcSource::kSpell};
  SpellBuilder spellBuilder_;
  BestPracticeStep bestPracticeStep_;
};

}  // namespace grouper

#endif  // GROUPER_MODES_APC_APCPROCESSOR_H_
