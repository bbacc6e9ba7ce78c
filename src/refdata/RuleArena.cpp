#include "refdata/RuleArena.h"

#include <boost/unordered/unordered_flat_map.hpp>
#include <cstddef>

namespace grouper {
namespace {

// Calls `visitGroup` with every trigger group of the tables, entry by entry.
template <typename VisitGroup>
void VisitGroups(TextMap<TextMap<TriggerTable>>& triggers, VisitGroup visitGroup) {
  for (auto& [grouping, fields] : triggers) {
    for (auto& [field, table] : fields) {
      for (auto& [value, entry] : table) {
        for (TriggerGroup& group : entry) visitGroup(group);
      }
    }
  }
}

// Calls `visit` with every rule reference of the tables, as (const Rule*, RuleConditions&):
// each group's trigger rule, then its candidates' rules, entry by entry; then the
// combinations' rules.
template <typename Visit>
void VisitRuleReferences(TextMap<TextMap<TriggerTable>>& triggers, CombinationTable& combinations,
                         Visit visit) {
  VisitGroups(triggers, [&](TriggerGroup& group) {
    visit(group.triggerRule, group.gathered.trigger);
    for (TriggerCandidate& candidate : group.candidates) {
      visit(candidate.rule, candidate.conditions);
    }
  });
  for (auto& [code, candidates] : combinations) {
    for (TriggerCandidate& candidate : candidates) visit(candidate.rule, candidate.conditions);
  }
}

}  // namespace

void RuleArena::Gather(TextMap<TextMap<TriggerTable>>& triggers, CombinationTable& combinations) {
  conditions_.clear();
  candidateRules_.clear();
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
  // Each group's candidates' copies side by side, in room made first so that none moves.
  std::size_t candidates = 0;
  VisitGroups(triggers, [&](const TriggerGroup& group) { candidates += group.candidates.size(); });
  candidateRules_.reserve(candidates);
  VisitGroups(triggers, [&](TriggerGroup& group) {
    const std::size_t first = candidateRules_.size();
    for (const TriggerCandidate& candidate : group.candidates) {
      candidateRules_.push_back(candidate.conditions);
    }
    group.gathered.candidates =
        std::span<const RuleConditions>(candidateRules_.data() + first, group.candidates.size());
  });
}

}  // namespace grouper
