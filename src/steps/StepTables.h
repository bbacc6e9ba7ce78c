// The one way a grouping step finds what it reads. The step keeps its tables and lists as
// non-owning pointers in a small struct, `Tables`, and names each of them once, in a table
// of `Need`s; StepTables looks every need up at Initialise, reports each missing one to the
// preparation status, and keeps the pointers (and the rule evaluator) only when all were
// found.
#ifndef GROUPER_STEPS_STEPTABLES_H_
#define GROUPER_STEPS_STEPTABLES_H_

#include <span>
#include <string_view>

#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "refdata/RequiredLookups.h"

namespace grouper {

class RuleEvaluator;

// One list or trigger table a step needs, with the member of its `Tables` that keeps it.
template <typename Tables>
class Need {
 public:
  // The list `name` ("no list NAME" when missing).
  constexpr Need(const CodeList* Tables::*slot, std::string_view name) : list_(slot), name_(name) {}
  // The trigger table of `grouping` and `field`.
  constexpr Need(const TriggerTable* Tables::*slot, std::string_view grouping,
                 std::string_view field)
      : table_(slot), name_(grouping), field_(field) {}
  // The entry `value` of the trigger table of `grouping` and `field`.
  constexpr Need(const TriggerEntry* Tables::*slot, std::string_view grouping,
                 std::string_view field, std::string_view value)
      : entry_(slot), name_(grouping), field_(field), value_(value) {}

  // Looks the need up into its member of `tables`; false after reporting it missing.
  bool LookUp(const ReferenceData& data, PrepareStatus& status, Tables& tables) const {
    if (list_ != nullptr) return (tables.*list_ = RequireList(data, name_, status)) != nullptr;
    if (table_ != nullptr) {
      return (tables.*table_ = RequireTriggerTable(data, name_, field_, status)) != nullptr;
    }
    return (tables.*entry_ = RequireTriggerEntry(data, name_, field_, value_, status)) != nullptr;
  }

 private:
  // Exactly one of the three is set, by the constructor used.
  const CodeList* Tables::*list_ = nullptr;
  const TriggerTable* Tables::*table_ = nullptr;
  const TriggerEntry* Tables::*entry_ = nullptr;
  std::string_view name_;   // the list, or the trigger table's grouping
  std::string_view field_;  // the trigger table's field
  std::string_view value_;  // the entry's trigger value
};

template <typename Tables>
class StepTables {
 public:
  // Drops what an earlier call kept, then looks up every one of `needs` in order, all of
  // them, so that each missing one is named. True when all were found; otherwise nothing
  // is kept.
  // REQUIRES: `data` outlives every later use of the tables.
  bool Find(std::span<const Need<Tables>> needs, const ReferenceData& data, PrepareStatus& status) {
    Drop();
    Tables found{};
    bool all = true;
    for (const Need<Tables>& need : needs) {
      if (!need.LookUp(data, status, found)) all = false;
    }
    if (!all) return false;
    tables_ = found;
    ready_ = true;
    return true;
  }

  // The same for a step that evaluates rules: without `evaluator` it reports "STEP has no
  // rule evaluator" (`step` names it, as in "the burns step") and looks nothing up;
  // otherwise it keeps the evaluator with the tables.
  // REQUIRES: `evaluator` and `data` outlive every later use.
  bool Find(std::string_view step, const RuleEvaluator* evaluator,
            std::span<const Need<Tables>> needs, const ReferenceData& data, PrepareStatus& status) {
    if (!RequireEvaluator(evaluator, step, status)) {
      Drop();
      return false;
    }
    if (!Find(needs, data, status)) return false;
    evaluator_ = evaluator;
    return true;
  }

  // True after a Find that found everything.
  bool ready() const { return ready_; }
  // REQUIRES: ready(), after the Find that takes an evaluator.
  const RuleEvaluator& evaluator() const { return *evaluator_; }
  // Every pointer is null unless ready().
  const Tables& operator*() const { return tables_; }
  const Tables* operator->() const { return &tables_; }

 private:
  void Drop() {
    tables_ = Tables{};
    evaluator_ = nullptr;
    ready_ = false;
  }

  Tables tables_{};                           // what the last complete Find found
  const RuleEvaluator* evaluator_ = nullptr;  // not owned; null unless ready()
  bool ready_ = false;                        // the last Find found everything
};

}  // namespace grouper

#endif  // GROUPER_STEPS_STEPTABLES_H_
