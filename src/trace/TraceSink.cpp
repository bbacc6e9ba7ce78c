#include "trace/TraceSink.h"

#include <algorithm>

#include "records/ItemNames.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

// The step that reports before any step was named.
constexpr std::string_view kUnnamedStep = "Record";

bool SameError(const GroupingError& a, const GroupingError& b) {
  return a.code == b.code && a.section == b.section && a.field == b.field && a.value == b.value &&
         a.index == b.index;
}

// The gate items belong to the look-ups, which show them; the rules create "DGVP" empty
// when they read it. Neither is a write of the step.
bool ShownAsWrite(std::string_view name, const std::string* before, const std::string& after) {
  if (name == items::kGateTriggerField.name || name == items::kGateTriggerPos.name) return false;
  if (name == items::kDgvp.name && before == nullptr && after.empty()) return false;
  return true;
}

template <typename Value>
const Value* FindBefore(const std::vector<std::pair<std::string, Value>>& sorted,
                        std::string_view name) {
  const auto found =
      std::lower_bound(sorted.begin(), sorted.end(), name,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  if (found == sorted.end() || found->first != name) return nullptr;
  return &found->second;
}

std::optional<std::string> TextIn(const DataRecord& record, ItemName item) {
  const std::string* text = record.FindItem(item);
  return text == nullptr ? std::nullopt : std::optional<std::string>(*text);
}

}  // namespace

TracedStep& TraceSink::Current() {
  if (steps_.empty()) {
    steps_.push_back(TracedStep{std::string(kUnnamedStep), {}, {}, {}, {}, {}, {}});
  }
  return steps_.back();
}

void TraceSink::BeginStep(std::string_view name, const DataRecord& record) {
  EndStep(record);
  steps_.push_back(TracedStep{std::string(name), {}, {}, {}, {}, {}, {}});
  before_.texts.clear();
  before_.lists.clear();
  for (std::string_view item : record.ItemNames()) {
    before_.texts.emplace_back(std::string(item), *record.FindItem(item));
  }
  for (std::string_view item : record.ListNames()) {
    before_.lists.emplace_back(std::string(item), *record.FindList(item));
  }
  before_.errors = record.errors();
  open_ = true;
  inLookup_ = false;
}

void TraceSink::Finish(const DataRecord& record) { EndStep(record); }

void TraceSink::EndStep(const DataRecord& record) {
  if (!open_) return;
  open_ = false;
  inLookup_ = false;
  TracedStep& step = steps_.back();
  for (std::string_view item : record.ItemNames()) {
    const std::string& after = *record.FindItem(item);
    const std::string* before = FindBefore(before_.texts, item);
    if ((before != nullptr && *before == after) || !ShownAsWrite(item, before, after)) continue;
    step.wrote.push_back(TracedWrite{std::string(item), false, after, {}});
  }
  for (std::string_view item : record.ListNames()) {
    const ItemList& after = *record.FindList(item);
    const ItemList* before = FindBefore(before_.lists, item);
    if (before != nullptr && *before == after) continue;
    step.wrote.push_back(TracedWrite{std::string(item), true, {}, after});
  }
  // Errors are appended, and removed keeping the order of the rest.
  const std::vector<GroupingError>& after = record.errors();
  std::size_t kept = 0;
  for (const GroupingError& error : before_.errors) {
    if (kept < after.size() && SameError(error, after[kept])) {
      ++kept;
    } else {
      step.errorsRemoved.push_back(error);
    }
  }
  step.errorsAdded.assign(after.begin() + static_cast<std::ptrdiff_t>(kept), after.end());
}

void TraceSink::BeginLookup(const TriggerEntry& entry, const DataRecord& record) {
  TracedLookup lookup;
  const TriggerPlace place = names_.EntryPlace(&entry);
  lookup.grouping = place.grouping;
  lookup.field = place.field;
  lookup.key = std::string(place.key);
  lookup.entryFound = true;
  lookup.gateField = TextIn(record, items::kGateTriggerField);
  lookup.gatePos = TextIn(record, items::kGateTriggerPos);
  Current().lookups.push_back(std::move(lookup));
  inLookup_ = true;
}

void TraceSink::LookupWithoutEntry(const TriggerTable& table, std::string_view code,
                                   const DataRecord& record) {
  TracedLookup lookup;
  const TriggerPlace place = names_.TablePlace(&table);
  lookup.grouping = place.grouping;
  lookup.field = place.field;
  lookup.key = std::string(code);
  lookup.gateField = TextIn(record, items::kGateTriggerField);
  lookup.gatePos = TextIn(record, items::kGateTriggerPos);
  Current().lookups.push_back(std::move(lookup));
  inLookup_ = false;
}

void TraceSink::EndLookup(int32_t group, int32_t candidate, const TriggerCandidate* chosen) {
  if (inLookup_ && chosen != nullptr) {
    Current().lookups.back().chosen =
        TracedChoice{group, candidate, chosen->result, chosen->secondText};
  }
  inLookup_ = false;
}

std::vector<TracedRule>& TraceSink::RuleHome() {
  TracedStep& step = Current();
  return inLookup_ ? step.lookups.back().rules : step.rules;
}

void TraceSink::BeginRule(const Rule* rule, RulePlace place) {
  TracedRule traced;
  traced.place = place;
  traced.present = rule != nullptr;
  traced.name = names_.RuleName(rule);
  RuleHome().push_back(std::move(traced));
}

void TraceSink::Condition(const RuleCondition& condition, bool held) {
  RuleHome().back().conditions.push_back(
      TracedCondition{condition.type, condition.item.name, names_.ListName(condition.list),
                      condition.from, condition.to, condition.threshold, held});
}

void TraceSink::EndRule(bool held) { RuleHome().back().held = held; }

void TraceSink::Decision(std::string text) { Current().decisions.push_back(std::move(text)); }

void BeginTracedStep(TraceSink& sink, std::string_view name, const DataRecord& record) {
  sink.BeginStep(name, record);
}

void AddTracedDecision(TraceSink& sink, std::string text) { sink.Decision(std::move(text)); }

}  // namespace grouper
