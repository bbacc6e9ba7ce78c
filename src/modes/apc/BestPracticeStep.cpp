/*
 * Turns a record's final HRG into an extra code through one trigger table. Run relies on the table
 * and evaluator that Initialise kept, and it works in a fixed order: check the HRG, write the gate
 * items, evaluate, then append the result.
 */
#include "modes/apc/BestPracticeStep.h"

#include <string>

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {

namespace {

using Tables = BestPracticeStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::bestPractices, triggers::kAbp1, triggers::kHrg7},
};

}  // namespace

bool BestPracticeStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                  PrepareStatus& status) {
  return tables_.Find("the best-practice step", evaluator, kNeeds, data, status);
}

StepOutcome BestPracticeStep::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  const std::string* found = record.FindItem(items::kHrg);
  if (found == nullptr || found->empty()) return StepOutcome::kNotRun;
  const std::string& hrg = *found;

  // Both gate items must be in place before the lookup, because rules read the record's items.
  // They stay set when nothing matches.
  record.SetItem(items::kGateTriggerField, triggers::kHrg7);
  record.SetItem(items::kGateTriggerPos, "0");
  const TriggerLookup practice =
      LookUpCode(tables_.evaluator(), record, *tables_->bestPractices, hrg, Variant::kPlain);
  if (!practice.matched()) return StepOutcome::kNoMatch;
  record.List(items::kBp).push_back(practice.candidate->result);
  return StepOutcome::kMatched;
}

}  // namespace grouper
