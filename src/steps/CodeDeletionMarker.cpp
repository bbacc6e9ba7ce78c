#include "steps/CodeDeletionMarker.h"

#include <cstdint>
#include <string>

#include "records/ItemNames.h"
#include "rules/ListItemTests.h"
#include "rules/ReferenceNames.h"

namespace grouper {
namespace {

// A condition's bounds count from 1 and include both ends; positions here count from 0.
// Compared in 64 bits, so that no bound the data gives can overflow.
bool BeforeFrom(std::size_t position, int32_t from) {
  return static_cast<int64_t>(position) + 1 < from;
}
bool AtOrBeyondTo(std::size_t position, int32_t to) { return static_cast<int64_t>(position) >= to; }

bool InConditionList(const RuleCondition& condition, std::string_view code) {
  return ListValue(condition.list, code).has_value();
}

// The position after `trigger`, when it lies inside the list.
bool HasPositionAfter(std::size_t trigger, const ItemList& procedures) {
  return trigger < procedures.size() && trigger + 1 < procedures.size();
}

using Tables = CodeDeletionMarker::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::approach, lists::kApproach},
    {&Tables::site, lists::kSite},
};

}  // namespace

bool CodeDeletionMarker::Initialise(const ReferenceData& data, PrepareStatus& status) {
  return tables_.Find(kNeeds, data, status);
}

bool CodeDeletionMarker::IsQualifier(std::string_view code) const {
  return ListValue(tables_->approach, code).has_value() ||
         ListValue(tables_->site, code).has_value();
}

void CodeDeletionMarker::Mark(std::size_t trigger, const Rule* rule, const ItemList& procedures,
                              PositionMarks& marks, MarkingMode mode) const {
  if (!ready() || rule == nullptr) return;
  if (marks.size() != procedures.size()) marks.resize(procedures.size());
  for (const RuleCondition& condition : *rule) {
    if (condition.item.id != items::kProcedure.id) continue;
    switch (condition.type) {
      case ConditionType::kDataItemInList:
        MarkListed(condition, procedures, marks, mode);
        break;
      case ConditionType::kNestedDataItemInList:
        MarkNested(condition, procedures, marks, mode);
        break;
      case ConditionType::kRelDataItemInList:
        MarkQualifierAfter(trigger, condition, procedures, marks, mode);
        break;
      case ConditionType::kNextDataItemInList:
        MarkNext(trigger, condition, procedures, marks, mode);
        break;
      case ConditionType::kAllDataItemInList:
        // Its codes may already be gone from the list: they are looked up in the codes
        // as received as well, so they refer to nothing left to blank.
      case ConditionType::kDgvpInList:
      case ConditionType::kNestedDgvpInList:
      case ConditionType::kTrue:
      case ConditionType::kSumListValues:
      case ConditionType::kSumDistinctValues:
        break;
    }
  }
}

// DataItemInList: the listed codes within the bounds. In unbundled mode the first listed
// code that is not itself a qualifier takes the qualifiers right after it, whatever the
// bounds, and the first other code after them ends the walk.
void CodeDeletionMarker::MarkListed(const RuleCondition& condition, const ItemList& procedures,
                                    PositionMarks& marks, MarkingMode mode) const {
  bool continuing = false;
  for (std::size_t position = 0; position < procedures.size(); ++position) {
    if (BeforeFrom(position, condition.from)) continue;
    const std::string& code = procedures[position];
    if (continuing) {
      if (!IsQualifier(code)) return;
      marks.set(position);
      continue;
    }
    if (AtOrBeyondTo(position, condition.to)) return;
    if (!InConditionList(condition, code)) continue;
    marks.set(position);
    continuing = mode == MarkingMode::kUnbundled && !IsQualifier(code);
  }
}

// NestedDataItemInList: a level-1 code and the qualifiers after it form a nest, gathered
// apart and kept only if it is still open when the walk ends. A code that is not a
// qualifier drops the open nest and may start a new one. In code-delete mode only the
// qualifiers the list gives the nest's current level join it.
void CodeDeletionMarker::MarkNested(const RuleCondition& condition, const ItemList& procedures,
                                    PositionMarks& marks, MarkingMode mode) const {
  PositionMarks nest(procedures.size());
  int32_t level = 1;
  for (std::size_t position = 0; position < procedures.size(); ++position) {
    if (BeforeFrom(position, condition.from)) continue;
    if (AtOrBeyondTo(position, condition.to)) break;
    const std::string& code = procedures[position];
    if (level > 1) {
      if (IsQualifier(code)) {
        if (mode == MarkingMode::kUnbundled || ListValue(condition.list, code) == level) {
          nest.set(position);
        }
      } else {
        nest.reset();
        level = 1;
      }
    }
    if (level == 1 && ListValue(condition.list, code) == 1) {
      nest.set(position);
      level = 2;
    }
    if (level > condition.threshold) break;
  }
  marks |= nest;
}

// RelDataItemInList: among the qualifiers right after the trigger, the first one (in
// unbundled mode) or the first listed one (in code-delete mode). Any other code ends the
// walk unmarked.
void CodeDeletionMarker::MarkQualifierAfter(std::size_t trigger, const RuleCondition& condition,
                                            const ItemList& procedures, PositionMarks& marks,
                                            MarkingMode mode) const {
  if (!HasPositionAfter(trigger, procedures)) return;
  for (std::size_t position = trigger + 1; position < procedures.size(); ++position) {
    const std::string& code = procedures[position];
    if (!IsQualifier(code)) return;
    if (mode == MarkingMode::kUnbundled || InConditionList(condition, code)) {
      marks.set(position);
      return;
    }
  }
}

// NextDataItemInList: the code right after the trigger, in code-delete mode only when
// listed. The last code has no next one.
void CodeDeletionMarker::MarkNext(std::size_t trigger, const RuleCondition& condition,
                                  const ItemList& procedures, PositionMarks& marks,
                                  MarkingMode mode) const {
  if (!HasPositionAfter(trigger, procedures)) return;
  const std::size_t next = trigger + 1;
  if (mode == MarkingMode::kUnbundled || InConditionList(condition, procedures[next])) {
    marks.set(next);
  }
}

void CodeDeletionMarker::MarkAndBlank(std::size_t trigger, const TriggerChoice& choice,
                                      ItemList& procedures) const {
  if (!ready() || trigger >= procedures.size()) return;
  PositionMarks marks(procedures.size());
  if (choice.group != nullptr) {
    Mark(trigger, choice.group->triggerRule, procedures, marks, MarkingMode::kUnbundled);
  }
  if (choice.candidate != nullptr) {
    Mark(trigger, choice.candidate->rule, procedures, marks, MarkingMode::kUnbundled);
  }
  MarkCodeAndItsQualifiers(trigger, procedures, marks);
  BlankMarked(marks, procedures);
}

// The triggering code and the qualifiers that follow it; an empty entry between them
// does not end the run, any other code does.
void CodeDeletionMarker::MarkCodeAndItsQualifiers(std::size_t trigger, const ItemList& procedures,
                                                  PositionMarks& marks) const {
  marks.set(trigger);
  for (std::size_t position = trigger + 1; position < procedures.size(); ++position) {
    const std::string& code = procedures[position];
    if (code.empty()) continue;
    if (!IsQualifier(code)) return;
    marks.set(position);
  }
}

void BlankMarked(const PositionMarks& marks, ItemList& procedures) {
  for (std::size_t position = marks.find_first(); position != PositionMarks::npos;
       position = marks.find_next(position)) {
    if (position >= procedures.size()) return;
    procedures[position].clear();
  }
}

}  // namespace grouper
