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

}  // namespace

void RuleArena::Gather(const TextMap<Rule>& rules, TextMap<TextMap<TriggerTable>>& triggers,
                       CombinationTable& combinations) {
  conditions_.clear();
  candidateRules_.clear();
  // Room for the copies of every rule and for every group's candidates is made first, so
  // that nothing moves while the copies are made and pointed at in one walk of the tables.
  std::size_t conditions = 0;
  for (const auto& [name, rule] : rules) conditions += rule.size();
  std::size_t candidates = 0;
  VisitGroups(triggers, [&](const TriggerGroup& group) { candidates += group.candidates.size(); });
  conditions_.reserve(conditions);
  candidateRules_.reserve(candidates);
  boost::unordered_flat_map<const Rule*, RuleConditions> copies;
  copies.reserve(rules.size());
  const auto copyOf = [&](const Rule* rule) {
    if (rule == nullptr) return RuleConditions();
    const auto [found, added] = copies.try_emplace(rule);
    if (added) {
      const std::size_t first = conditions_.size();
      for (const RuleCondition& condition : *rule) {
        const PackedCodeView packed =
            condition.list != nullptr ? condition.list->PackedView() : PackedCodeView();
        conditions_.push_back(LoadedCondition{condition, packed});
      }
      found->second = RuleConditions(conditions_.data() + first, rule->size());
    }
    return found->second;
  };
  // Each group's trigger rule, then its candidates' rules, entry by entry; then the
  // combinations' rules.
  VisitGroups(triggers, [&](TriggerGroup& group) {
    group.gathered.trigger = copyOf(group.triggerRule);
    const std::size_t first = candidateRules_.size();
    for (TriggerCandidate& candidate : group.candidates) {
      candidate.conditions = copyOf(candidate.rule);
      candidateRules_.push_back(candidate.conditions);
    }
    group.gathered.candidates =
        std::span<const RuleConditions>(candidateRules_.data() + first, group.candidates.size());
  });
  for (auto& [code, combined] : combinations) {
    for (TriggerCandidate& candidate : combined) candidate.conditions = copyOf(candidate.rule);
  }
}

}  // namespace grouper
