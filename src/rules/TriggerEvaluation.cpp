// Trigger evaluation: the groups of an entry in order, and within the first group whose
// trigger rule holds, its candidates in order.
#include "rules/RuleEvaluator.h"

namespace grouper {

std::optional<TriggerChoice> RuleEvaluator::EvaluateTriggers(DataRecord& record,
                                                             const TriggerEntry& entry,
                                                             Variant variant) const {
  for (const TriggerGroup& group : entry) {
    if (!Evaluate(record, group.triggerRule, variant)) continue;
    for (const TriggerCandidate& candidate : group.candidates) {
      if (Evaluate(record, candidate.rule, variant)) return TriggerChoice{&group, &candidate};
    }
    // No candidate of this group holds: the next group whose trigger rule holds may.
  }
  return std::nullopt;
}

}  // namespace grouper
