/*
 * Gives a record its burns HRG in two stages: one fixed entry is evaluated first, then its winning
 * candidate may lead to a refined HRG. The candidate's second text has two uses: with an error HRG
 * it is the error code, otherwise it is the key of the second lookup.
 */
#include "modes/apc/BurnsStep.h"

#include <string>
#include <string_view>

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// The one error code of a burns error HRG that becomes an error on the record.
constexpr std::string_view kBurnsErrors[] = {"UZ15"};

using Tables = BurnsStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::core7Burns, triggers::kCore7, triggers::kDefault, triggers::kDefaultValue},
    {&Tables::core3Refined, triggers::kCore3, triggers::kHrg6},
};

}  // namespace

bool BurnsStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                           PrepareStatus& status) {
  // Reset before the search, so that a failed call leaves no screen built from an earlier entry.
  core7Screen_ = TriggerScreen();
  if (!tables_.Find("the burns step", evaluator, kNeeds, data, status)) return false;
  // Must be built from this same entry, since Run passes the two together.
  core7Screen_ = TriggerScreen(*tables_->core7Burns);
  return true;
}

StepOutcome BurnsStep::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  const TriggerLookup found = EvaluateEntry(tables_.evaluator(), record, *tables_->core7Burns,
                                            Variant::kPlain, &core7Screen_);
  if (!found.matched()) return found.outcome;
  const TriggerCandidate& candidate = *found.candidate;
  // Written before the refinement, so this HRG stands when the second lookup matches nothing.
  record.SetItem(items::kBurnHrg, candidate.result);

  if (found.outcome == StepOutcome::kErrorHrg) {
    // The error is about the burn diagnoses as a whole, so it names no code.
    AppendNamedError(record, candidate.secondText, kBurnsErrors,
                     ErrorSubject{items::kDiagnosis, "", std::nullopt});
    return found.outcome;
  }
  const TriggerLookup refined = LookUpCode(tables_.evaluator(), record, *tables_->core3Refined,
                                           candidate.secondText, Variant::kPlain);
  if (!refined.matched()) return found.outcome;
  record.SetItem(items::kBurnHrg, refined.candidate->result);
  return refined.outcome;
}

}  // namespace grouper
