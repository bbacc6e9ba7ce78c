// The copies of the rules that trigger entries and combinations name, gathered into one
// array after a load: the rules of one entry lie together there, so that evaluating an
// entry does not wait for memory once for every rule it names.
#ifndef GROUPER_REFDATA_RULEARENA_H_
#define GROUPER_REFDATA_RULEARENA_H_

#include <vector>

#include "refdata/ReferenceTypes.h"

namespace grouper {

class RuleArena {
 public:
  // Copies the conditions of every rule that `triggers` and `combinations` name, each rule
  // once, in the order the entries first name them, and points every group's and
  // candidate's conditions at its rule's copy (and each group's gathered candidates at its
  // candidates' copies). Replaces what was gathered before.
  // REQUIRES: every rule the tables name is one of `rules`, which stay unchanged while the
  // arena is used; the arena outlives the tables' use of their conditions.
  void Gather(const TextMap<Rule>& rules, TextMap<TextMap<TriggerTable>>& triggers,
              CombinationTable& combinations);

  // Forgets every copy. The tables pointing into the arena must be emptied first.
  void Clear() {
    conditions_.clear();
    candidateRules_.clear();
  }

 private:
  std::vector<LoadedCondition> conditions_;
  std::vector<RuleConditions> candidateRules_;  // of each group, its candidates' copies
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_RULEARENA_H_
