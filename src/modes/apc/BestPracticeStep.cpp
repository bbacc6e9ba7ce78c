/*
 * Looks a record's final HRG up in one trigger table and appends at most one code per run, leaving
 * the record untouched until Initialise has succeeded.
 */
#include "modes/apc/BestPracticeStep.h"

#include <string>

#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {

bool BestPracticeStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                  PrepareStatus& status) {
  evaluator_ = nullptr;
  bestPractices_ = nullptr;
  if (!RequireEvaluator(evaluator, "the best-practice step", status)) return false;
  const TriggerTable* table = RequireTriggerTable(data, triggers::kAbp1, triggers::kHrg7, status);
  if (table == nullptr) return false;
  // Stored only once both are found, so a failed call leaves both null and Run answers kNotRun.
  evaluator_ = evaluator;
  bestPractices_ = table;
  return true;
}

StepOutcome BestPracticeStep::Run(DataRecord& record) const {
  if (evaluator_ == nullptr || bestPractices_ == nullptr) return StepOutcome::kNotRun;
  const std::string* found = record.FindItem(items::kHrg);
  if (found == nullptr || found->empty()) return StepOutcome::kNotRun;
  const std::string& hrg = *found;

  // Set before the lookup because its rules are evaluated on this same record; both stay set even
  // when nothing matches. `hrg` remains valid, as writing other items does not move it.
  record.SetItem(items::kGateTriggerField, triggers::kHrg7);
  record.SetItem(items::kGateTriggerPos, "0");
  const TriggerLookup practice =
      LookUpCode(*evaluator_, record, *bestPractices_, hrg, Variant::kPlain);
  if (!practice.matched()) return StepOutcome::kNoMatch;
  record.List(items::kBp).push_back(practice.candidate->result);
  return StepOutcome::kMatched;
}

}  // namespace grouper
