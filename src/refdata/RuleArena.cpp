#include "refdata/RuleArena.h"

#include <boost/unordered/unordered_flat_map.hpp>
#include <cstddef>

namespace grouper {
namespace {

// Calls `visit` with every rule reference of the tables, as (const Rule*, RuleConditions&):
// each group's trigger rule, then its candidates' rules, entry by entry.
template <typename Visit>
void VisitRuleReferences(TextMap<TextMap<TriggerTable>>& triggers, CombinationTable& combinations,
                         Visit visit) {
  for (auto& [grouping, fields] : triggers) {
    for (auto& [field, table] : fields) {
      for (auto& [value, entry] : table) {
        for (TriggerGroup& group : entry) {
          visit(group.triggerRule, group.triggerConditions);
          for (TriggerCandidate& candidate : group.candidates) {
            visit(candidate.rule, candidate.conditions);
          }
        }
      }
    }
  }
  for (auto& [code, candidates] : combinations) {
    for (TriggerCandidate& candidate : candidates) visit(candidate.rule, candidate.conditions);
  }
}

}  // namespace

void RuleArena::Gather(TextMap<TextMap<TriggerTable>>& triggers, CombinationTable& combinations) {
  conditions_.clear();
  // Where each rule's copy begins; the copies are made first and pointed at afterwards,
  // since the array moves while it grows.
  boost::unordered_flat_map<const Rule*, std::size_t> placed;
  VisitRuleReferences(triggers, combinations, [&](const Rule* rule, RuleConditions&) {
    if (rule == nullptr || !placed.try_emplace(rule, conditions_.size()).second) return;
    for (const RuleCondition& condition : *rule) {
      const PackedCodeView packed =
          condition.list != nullptr ? condition.list->PackedView() : PackedCodeView();
      conditions_.push_back(LoadedCondition{condition, packed});
    }
  });
  conditions_.shrink_to_fit();
  VisitRuleReferences(triggers, combinations, [&](const Rule* rule, RuleConditions& conditions) {
    if (rule == nullptr) {
      conditions = {};
      return;
    }
    conditions = RuleConditions(conditions_.data() + placed.find(rule)->second, rule->size());
  });
}

}  // namespace grouper
