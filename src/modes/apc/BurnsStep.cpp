/*
 * Finds a burns HRG in two stages: one fixed trigger entry proposes it, then the winning
 * candidate's second text keys a table that may replace it. Initialise resolves both lookups and
 * builds the screen that Run passes to the first stage. Run writes the first HRG at once, so it
 * stands whenever the second stage finds nothing.
 */
#include "modes/apc/BurnsStep.h"

#include <string>
#include <string_view>

#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// The one error code of a burns error HRG that becomes an error on the record.
constexpr std::string_view kBurnsErrors[] = {"UZ15"};

}  // namespace

bool BurnsStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                           PrepareStatus& status) {
  evaluator_ = nullptr;
  core7Burns_ = nullptr;
  core7Screen_ = TriggerScreen();
  core3Refined_ = nullptr;
  prepared_ = false;
  if (!RequireEvaluator(evaluator, "the burns step", status)) return false;
  evaluator_ = evaluator;
  core7Burns_ = RequireTriggerEntry(data, triggers::kCore7, triggers::kDefault,
                                    triggers::kDefaultValue, status);
  // Looked up even when the entry above is missing, so one call reports both.
  core3Refined_ = RequireTriggerTable(data, triggers::kCore3, triggers::kHrg6, status);
  prepared_ = core7Burns_ != nullptr && core3Refined_ != nullptr;
  // Built from the entry itself, so only once that pointer is known to be non-null.
  if (prepared_) core7Screen_ = TriggerScreen(*core7Burns_);
  return prepared_;
}

StepOutcome BurnsStep::Run(DataRecord& record) const {
  if (!prepared_) return StepOutcome::kNotRun;
  const TriggerLookup found =
      EvaluateEntry(*evaluator_, record, *core7Burns_, Variant::kPlain, &core7Screen_);
  if (!found.matched()) return found.outcome;
  const TriggerCandidate& candidate = *found.candidate;
  record.SetItem(items::kBurnHrg, candidate.result);

  // An error HRG is not refined: it stays in "BurnHRG", where SelectHrg finds it and then chooses
  // no candidate at all.
  if (found.outcome == StepOutcome::kErrorHrg) {
    // The error is about the burn diagnoses as a whole, so it names no code.
    AppendNamedError(record, candidate.secondText, kBurnsErrors,
                     ErrorSubject{items::kDiagnosis, "", std::nullopt});
    return found.outcome;
  }
  const TriggerLookup refined =
      LookUpCode(*evaluator_, record, *core3Refined_, candidate.secondText, Variant::kPlain);
  if (!refined.matched()) return found.outcome;
  record.SetItem(items::kBurnHrg, refined.candidate->result);
  return refined.outcome;
}

}  // namespace grouper
