// The rule evaluator's traced path: the same walk as Evaluate and EvaluateTriggers, with
// every rule, condition and choice reported to the record's trace.
#include "rules/RuleEvaluator.h"
#include "trace/TraceSink.h"

namespace grouper {

// Conditions are read from the rule itself, with no scan indexes and a null memo, so every sum is
// worked out anew.
bool RuleEvaluator::EvaluateTraced(DataRecord& record, const Rule* rule, Variant variant,
                                   TraceSink& sink, const RulePlace* place) const {
  sink.BeginRule(rule, place == nullptr ? RulePlace{} : *place);
  // A null rule fails but still gets its BeginRule and EndRule pair; a rule without conditions
  // holds.
  bool held = rule != nullptr;
  if (rule != nullptr) {
    for (const RuleCondition& condition : *rule) {
      const bool conditionHeld =
          Holds(record, LoadedCondition(condition, {}), variant, {}, nullptr);
      sink.Condition(condition, conditionHeld);
      if (!conditionHeld) {
        held = false;
        // Later conditions are neither evaluated nor reported, as in the untraced walk.
        break;
      }
    }
  }
  sink.EndRule(held);
  return held;
}

std::optional<TriggerChoice> RuleEvaluator::EvaluateTriggersTraced(DataRecord& record,
                                                                   const TriggerEntry& entry,
                                                                   Variant variant,
                                                                   TraceSink& sink) const {
  sink.BeginLookup(entry, record);
  int32_t groupNumber = 0;
  for (const TriggerGroup& group : entry) {
    ++groupNumber;
    // Candidate number 0 with a null candidate marks the group's own trigger rule. Real numbers
    // count from 1, so the third candidate of the second group is 2, 3.
    const RulePlace groupPlace{groupNumber, 0, nullptr};
    // No screen is consulted here, so groups that fail at their first condition are reported too.
    if (!EvaluateTraced(record, group.triggerRule, variant, sink, &groupPlace)) continue;
    int32_t candidateNumber = 0;
    for (const TriggerCandidate& candidate : group.candidates) {
      ++candidateNumber;
      const RulePlace candidatePlace{groupNumber, candidateNumber, &candidate};
      if (EvaluateTraced(record, candidate.rule, variant, sink, &candidatePlace)) {
        sink.EndLookup(groupNumber, candidateNumber, &candidate);
        return TriggerChoice{&group, &candidate};
      }
    }
  }
  // Zeros cannot be mistaken for a choice, and this closes the lookup on the path where nothing
  // held.
  sink.EndLookup(0, 0, nullptr);
  return std::nullopt;
}

}  // namespace grouper
