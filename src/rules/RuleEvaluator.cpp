#include "rules/RuleEvaluator.h"

#include <string>

#include "records/ItemNames.h"
#include "records/NumberText.h"
#include "refdata/RequiredLookups.h"
#include "rules/ConditionMemo.h"
#include "rules/ListItemTests.h"
#include "rules/ReferenceNames.h"
#include "rules/TriggerScreen.h"

namespace grouper {
namespace {

// The list item the condition tests, found by the id the condition resolved when it was
// made; by name for an item the catalogue lacks.
const ItemList* FindListOf(const DataRecord& record, const LoadedCondition& condition) {
  return condition.id ? record.FindList(*condition.id) : record.FindList(condition.item->name);
}

// The item's copy as received, which code deletion leaves untouched.
const ItemList* FindReceivedListOf(const DataRecord& record, const LoadedCondition& condition) {
  return condition.receivedId ? record.FindList(*condition.receivedId)
                              : record.FindList(condition.item->name + "Old");
}

// The name of the condition's item: the catalogue's, which is the same text, when the
// catalogue has it.
std::string_view NameOf(const LoadedCondition& condition) {
  return condition.id ? SpecOf(*condition.id).name : std::string_view(condition.item->name);
}

// The membership test that DataItemInList applies to the list item `values` of the
// condition's item (or to the same item's "Old" copy).
bool ListItemHolds(DataRecord& record, const LoadedCondition& condition, const ListLookup& list,
                   const ItemList& values, Variant variant, std::span<const ListScanIndex> scans) {
  if (variant == Variant::kDgvpAware && condition.procedureItem) {
    return AnyInRangePassingOver(values, condition.from, condition.to, list,
                                 record.Item(items::kDgvp));
  }
  return AnyInRange(values, condition.from, condition.to, list, scans);
}

bool DataItemInList(DataRecord& record, const LoadedCondition& condition, const ListLookup& list,
                    Variant variant, std::span<const ListScanIndex> scans) {
  switch (condition.kind) {
    case ItemKind::kSingle: {
      const std::string* text = record.FindItem(*condition.id);
      return text != nullptr && list.Value(*text).has_value();
    }
    case ItemKind::kList: {
      const ItemList* values = record.FindList(*condition.id);
      return values != nullptr && ListItemHolds(record, condition, list, *values, variant, scans);
    }
    case ItemKind::kNone:
      break;
  }
  return false;
}

// DataItemInList over the codes left after code deletion, and failing that over the
// codes as received (the item's "Old" list).
bool AllDataItemInList(DataRecord& record, const LoadedCondition& condition, const ListLookup& list,
                       Variant variant, std::span<const ListScanIndex> scans) {
  if (condition.kind != ItemKind::kList) {
    return DataItemInList(record, condition, list, variant, scans);
  }
  const ItemList* values = record.FindList(*condition.id);
  if (values == nullptr) return false;
  if (ListItemHolds(record, condition, list, *values, variant, scans)) return true;
  const ItemList* received = FindReceivedListOf(record, condition);
  return received != nullptr && ListItemHolds(record, condition, list, *received, variant, scans);
}

// The values after the code that triggered the evaluation, when the trigger came from the
// condition's own list item; nullopt otherwise.
std::optional<std::span<const std::string>> ValuesAfterTrigger(DataRecord& record,
                                                               const LoadedCondition& condition) {
  if (condition.kind != ItemKind::kList) return std::nullopt;
  const ItemList* values = record.FindList(*condition.id);
  if (values == nullptr || record.Item(items::kGateTriggerField) != NameOf(condition)) {
    return std::nullopt;
  }
  return ValuesAfter(*values, ReadLenientInteger(record.Item(items::kGateTriggerPos)));
}

// SumListValues and SumDistinctValues: the list values of the codes in range reach the
// threshold.
bool SumReachesThreshold(const DataRecord& record, const LoadedCondition& condition,
                         const ListLookup& list, ConditionMemo* memo) {
  const ItemList* values = FindListOf(record, condition);
  if (values == nullptr) return false;
  const bool distinct = condition.type == ConditionType::kSumDistinctValues;
  const auto sumOf = [&] {
    return distinct ? SumOfDistinctInRange(*values, condition.from, condition.to, list)
                    : SumInRange(*values, condition.from, condition.to, list);
  };
  if (memo == nullptr) return sumOf() >= condition.threshold;
  const ListQuestion question{values, condition.list, condition.from, condition.to, distinct};
  return memo->Remembered(question, sumOf) >= condition.threshold;
}

}  // namespace

bool RuleEvaluator::Prepare(const ReferenceData& data) {
  qualifierLists_ = {};
  const CodeList* approach = data.FindList(lists::kApproach);
  const CodeList* site = data.FindList(lists::kSite);
  if (approach == nullptr || site == nullptr) return false;
  UseQualifierLists(*approach, *site);
  return true;
}

bool RuleEvaluator::Prepare(const ReferenceData& data, PrepareStatus& status) {
  qualifierLists_ = {};
  const CodeList* approach = RequireList(data, lists::kApproach, status);
  const CodeList* site = RequireList(data, lists::kSite, status);
  if (approach == nullptr || site == nullptr) return false;
  UseQualifierLists(*approach, *site);
  return true;
}

void RuleEvaluator::UseQualifierLists(const CodeList& approach, const CodeList& site) {
  qualifierLists_ = {&approach, &site};
}

bool RuleEvaluator::IsQualifier(std::string_view code) const {
  return InAnyList(qualifierLists_, code);
}

bool RuleEvaluator::Evaluate(DataRecord& record, const Rule* rule, Variant variant) const {
  return Evaluate(record, rule, variant, {});
}

bool RuleEvaluator::Evaluate(DataRecord& record, const Rule* rule, Variant variant,
                             std::span<const ListScanIndex> scans) const {
  return EvaluateRule(record, rule, {}, variant, scans, nullptr);
}

bool RuleEvaluator::Evaluate(DataRecord& record, const TriggerCandidate& candidate, Variant variant,
                             std::span<const ListScanIndex> scans) const {
  return EvaluateRule(record, candidate.rule, candidate.conditions, variant, scans, nullptr);
}

bool RuleEvaluator::EvaluateRule(DataRecord& record, const Rule* rule, RuleConditions conditions,
                                 Variant variant, std::span<const ListScanIndex> scans,
                                 ConditionMemo* memo) const {
  if (TraceSink* sink = record.trace()) [[unlikely]] {
    return EvaluateTraced(record, rule, variant, *sink, nullptr);
  }
  if (rule == nullptr) return false;
  // The copy in the arena when there is one; an empty copy is of a rule that may have none.
  if (conditions.empty()) {
    for (const RuleCondition& condition : *rule) {
      if (!Holds(record, LoadedCondition(condition, {}), variant, scans, memo)) return false;
    }
    return true;
  }
  return AllHold(record, conditions, variant, memo, scans);
}

bool RuleEvaluator::AllHold(DataRecord& record, RuleConditions conditions, Variant variant,
                            ConditionMemo* memo, std::span<const ListScanIndex> scans) const {
  for (const LoadedCondition& condition : conditions) {
    if (!Holds(record, condition, variant, scans, memo)) return false;
  }
  return true;
}

bool RuleEvaluator::Holds(DataRecord& record, const LoadedCondition& condition, Variant variant,
                          std::span<const ListScanIndex> scans, ConditionMemo* memo) const {
  const ListLookup list(condition.list, condition.packed);
  switch (condition.type) {
    case ConditionType::kDataItemInList:
      return DataItemInList(record, condition, list, variant, scans);
    case ConditionType::kNestedDataItemInList: {
      const ItemList* values = FindListOf(record, condition);
      if (values == nullptr) return false;
      NestedTestSpec spec{condition.from, condition.to,    condition.threshold,
                          condition.list, qualifierLists_, std::nullopt};
      if (variant == Variant::kDgvpAware) spec.dgvp = record.Item(items::kDgvp);
      return NestedTest(*values, spec);
    }
    case ConditionType::kTrue:
      return true;
    case ConditionType::kSumListValues:
    case ConditionType::kSumDistinctValues:
      return SumReachesThreshold(record, condition, list, memo);
    case ConditionType::kRelDataItemInList: {
      const auto after = ValuesAfterTrigger(record, condition);
      if (!after) return false;
      // Only qualifier codes may follow the triggering code before the listed one.
      for (const std::string& value : *after) {
        if (!value.empty() && !IsQualifier(value)) return false;
        if (list.Value(value)) return true;
      }
      return false;
    }
    case ConditionType::kAllDataItemInList:
      return AllDataItemInList(record, condition, list, variant, scans);
    case ConditionType::kNextDataItemInList: {
      const auto after = ValuesAfterTrigger(record, condition);
      return after && !after->empty() && list.Value(after->front()).has_value();
    }
    case ConditionType::kDgvpInList:
    case ConditionType::kNestedDgvpInList:
      // These types have no meaning at evaluation: the condition fails rather than
      // stopping the grouping.
      return false;
  }
  return false;
}

// Trigger evaluation: the groups of an entry in order, and within the first group whose
// trigger rule holds, its candidates in order.
std::optional<TriggerChoice> RuleEvaluator::EvaluateTriggers(DataRecord& record,
                                                             const TriggerEntry& entry,
                                                             Variant variant,
                                                             const TriggerScreen* screen) const {
  if (TraceSink* sink = record.trace()) [[unlikely]] {
    return EvaluateTriggersTraced(record, entry, variant, *sink);
  }
  const uint32_t mayHold = screen != nullptr ? screen->MayHold(record) : ~uint32_t{0};
  // The candidates of a group mostly sum the same values with thresholds of their own.
  ConditionMemo memo;
  for (std::size_t groupAt = 0; groupAt < entry.size(); ++groupAt) {
    const TriggerGroup& group = entry[groupAt];
    if (!TriggerScreen::Tried(mayHold, groupAt) ||
        !EvaluateRule(record, group.triggerRule, group.gathered.trigger, variant, {}, &memo)) {
      continue;
    }
    const std::span<const RuleConditions> gathered = group.gathered.candidates;
    for (std::size_t at = 0; at < group.candidates.size(); ++at) {
      // The candidate itself is read only when its copy is not gathered, or its rule holds.
      const bool held = at < gathered.size() && !gathered[at].empty()
                            ? AllHold(record, gathered[at], variant, &memo)
                            : EvaluateRule(record, group.candidates[at].rule,
                                           group.candidates[at].conditions, variant, {}, &memo);
      if (held) return TriggerChoice{&group, &group.candidates[at]};
    }
    // No candidate of this group holds: the next group whose trigger rule holds may.
  }
  return std::nullopt;
}

}  // namespace grouper
