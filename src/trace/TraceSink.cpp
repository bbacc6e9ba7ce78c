/*
 * Records what happens during each step and works out what the step changed by comparing the
 * record with a snapshot. BeginStep closes the step before and takes the snapshot; EndStep makes
 * the comparison. In between, reports are appended to the current step, or to its last lookup
 * while `inLookup_` is set. A rule is reported as BeginRule, its Condition calls, then EndRule,
 * since the later calls work on the last rule added. Finish must follow the last step, or its
 * changes are never noted.
 */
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
bool ShownAsWrite(ItemId id, const std::string* before, const std::string& after) {
  if (id == items::kGateTriggerField.id || id == items::kGateTriggerPos.id) return false;
  // "DGVP" going from absent to "" is hidden, but from absent to "1", or from "1" to "", is shown.
  if (id == items::kDgvp.id && before == nullptr && after.empty()) return false;
  return true;
}

// The value `id` had in `sorted`, whose ids ascend from `cursor` on, which moves past it.
template <typename Value>
const Value* Before(const std::vector<std::pair<ItemId, Value>>& sorted, std::size_t& cursor,
                    ItemId id) {
  while (cursor < sorted.size() && sorted[cursor].first < id) ++cursor;
  // The cursor never goes back, so ids must be asked for in ascending order. With ids 3 and 7
  // stored, asking for 5 stops at 7 and gives null, and asking for 7 then finds it.
  if (cursor == sorted.size() || sorted[cursor].first != id) return nullptr;
  return &sorted[cursor].second;
}

bool ByName(const TracedWrite& a, const TracedWrite& b) {
  // Single items come before lists whatever their names, so a single "B" precedes a list "A".
  if (a.isList != b.isList) return b.isList;
  return a.item < b.item;
}

std::optional<std::string> TextIn(const DataRecord& record, ItemName item) {
  const std::string* text = record.FindItem(item);
  return text == nullptr ? std::nullopt : std::optional<std::string>(*text);
}

}  // namespace

TracedStep& TraceSink::Current() {
  // A report that arrives before the first BeginStep gets a step of its own. `open_` stays false
  // for it, so EndStep never compares it with a snapshot.
  if (steps_.empty()) {
    steps_.push_back(TracedStep{std::string(kUnnamedStep), {}, {}, {}, {}, {}, {}});
  }
  return steps_.back();
}

void TraceSink::BeginStep(std::string_view name, const DataRecord& record) {
  // Has to run first: it still needs the old snapshot and the old last step, both replaced below.
  EndStep(record);
  steps_.push_back(TracedStep{std::string(name), {}, {}, {}, {}, {}, {}});
  before_.texts.clear();
  before_.lists.clear();
  // Walking the ids upwards leaves both snapshot lists sorted, which Before relies on. The values
  // are copied because steps change the record in place.
  for (std::size_t index = 0; index < kItemCatalogSize; ++index) {
    const auto id = static_cast<ItemId>(index);
    if (const std::string* text = record.FindItem(id)) before_.texts.emplace_back(id, *text);
    if (const ItemList* list = record.FindList(id)) before_.lists.emplace_back(id, *list);
  }
  before_.errors = record.errors();
  open_ = true;
  inLookup_ = false;
}

void TraceSink::Finish(const DataRecord& record) { EndStep(record); }

void TraceSink::EndStep(const DataRecord& record) {
  // Closing twice adds nothing, and neither does closing before any step began.
  if (!open_) return;
  open_ = false;
  inLookup_ = false;
  TracedStep& step = steps_.back();
  std::size_t textAt = 0;
  std::size_t listAt = 0;
  // Only items the record holds now are looked at, so an item that the step removed gives no
  // write.
  for (std::size_t index = 0; index < kItemCatalogSize; ++index) {
    const auto id = static_cast<ItemId>(index);
    if (const std::string* after = record.FindItem(id)) {
      const std::string* before = Before(before_.texts, textAt, id);
      if ((before == nullptr || *before != *after) && ShownAsWrite(id, before, *after)) {
        step.wrote.push_back(TracedWrite{std::string(SpecOf(id).name), false, *after, {}});
      }
    }
    if (const ItemList* after = record.FindList(id)) {
      const ItemList* before = Before(before_.lists, listAt, id);
      if (before == nullptr || *before != *after) {
        step.wrote.push_back(TracedWrite{std::string(SpecOf(id).name), true, {}, *after});
      }
    }
  }
  std::sort(step.wrote.begin(), step.wrote.end(), ByName);
  // Errors are appended, and removed keeping the order of the rest.
  const std::vector<GroupingError>& after = record.errors();
  // `kept` counts the old errors found again, in order. With A, B, C before and A, C, D after, A
  // matches, B is removed, C matches, and `kept` ends at 2, so D is the one added.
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
  // Set only after the lookup is in place, so RuleHome can take the last lookup without checking
  // for one.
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
  // No evaluation follows a missing entry, so later rules belong to the step and not to this
  // lookup.
  inLookup_ = false;
}

void TraceSink::EndLookup(int32_t group, int32_t candidate, const TriggerCandidate* chosen) {
  // With no candidate chosen the lookup's `chosen` stays empty, whatever `group` and `candidate`
  // hold.
  if (inLookup_ && chosen != nullptr) {
    Current().lookups.back().chosen =
        TracedChoice{group, candidate, chosen->result, chosen->secondText};
  }
  inLookup_ = false;
}

// The reference is good only until another step or lookup is added, so callers use it at once.
std::vector<TracedRule>& TraceSink::RuleHome() {
  TracedStep& step = Current();
  return inLookup_ ? step.lookups.back().rules : step.rules;
}

void TraceSink::BeginRule(const Rule* rule, RulePlace place) {
  TracedRule traced;
  traced.place = place;
  // A null rule is recorded too, with the name "", so the trace shows that it was missing.
  traced.present = rule != nullptr;
  traced.name = names_.RuleName(rule);
  RuleHome().push_back(std::move(traced));
}

// Needs a rule begun in the same home: starting or ending a lookup between BeginRule and EndRule
// would send the rest elsewhere. A condition without a list gets the list name "".
void TraceSink::Condition(const RuleCondition& condition, bool held) {
  RuleHome().back().conditions.push_back(
      TracedCondition{condition.type, condition.item.name, names_.ListName(condition.list),
                      condition.from, condition.to, condition.threshold, held});
}

void TraceSink::EndRule(bool held) { RuleHome().back().held = held; }

void TraceSink::Decision(std::string text) { Current().decisions.push_back(std::move(text)); }

// These two functions let the inline report points in TracePoints.h reach a sink without including
// its definition.
void BeginTracedStep(TraceSink& sink, std::string_view name, const DataRecord& record) {
  sink.BeginStep(name, record);
}

void AddTracedDecision(TraceSink& sink, std::string text) { sink.Decision(std::move(text)); }

}  // namespace grouper
