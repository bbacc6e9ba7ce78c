#include "validation/EpisodeValidator.h"

#include <algorithm>

namespace grouper {
namespace {

// Whether `name` is a single or list item of the catalogue.
bool IsShownItem(std::string_view name) {
  const std::optional<ItemId> id = FindItemId(name);
  return id && SpecOf(*id).kind != ItemKind::kNone;
}

}  // namespace

bool EpisodeValidator::AddRule(std::string_view field, std::string_view listName, bool optional,
                               std::string_view replacement, std::string_view reportAs,
                               std::string_view flagItem) {
  const ValidationList* list = nullptr;
  if (!listName.empty()) {
    auto found = lists_->find(listName);
    if (found == lists_->end()) return false;
    list = &found->second;
  }
  // The field's kind and id are found once here, not on every record.
  const std::optional<ItemId> id = FindItemId(field);
  const ItemKind kind = id ? SpecOf(*id).kind : ItemKind::kNone;
  rules_.push_back(Rule{std::string(field), id.value_or(0), list, optional, kind,
                        std::string(replacement), std::string(reportAs), std::string(flagItem)});
  return true;
}

bool EpisodeValidator::AddRules(std::span<const ValidationRule> rules, PrepareStatus& status) {
  bool allFound = true;
  for (const ValidationRule& rule : rules) {
    // A mode's table names items of the catalogue only: any other name would never be
    // checked, or its flag never shown, so a misspelling stops the preparation.
    if (!IsShownItem(rule.field) || (!rule.flagItem.empty() && !IsShownItem(rule.flagItem))) {
      std::string problem = "the input check of ";
      problem.append(rule.field).append(" names an item that is not in the item catalogue");
      status.Missing(problem);
      allFound = false;
      continue;
    }
    if (AddRule(rule.field, rule.list, rule.optional, rule.replacement, rule.reportAs,
                rule.flagItem)) {
      if (!rule.list.empty()) status.NoteCheckedField(rule.field, rule.list);
      continue;
    }
    std::string problem = "no validation list ";
    problem.append(rule.list).append(" for the field ").append(rule.field);
    status.Missing(problem);
    allFound = false;
  }
  return allFound;
}

bool EpisodeValidator::Validate(DataRecord& record) const {
  PrefetchLookups(record);
  bool passed = true;
  for (const Rule& rule : rules_) {
    switch (rule.kind) {
      case ItemKind::kSingle:
        passed = CheckSingle(rule, record) && passed;
        break;
      case ItemKind::kList:
        passed = CheckList(rule, record) && passed;
        break;
      case ItemKind::kNone:
        break;  // a name the item-type table lacks is never checked
    }
  }
  return passed;
}

void EpisodeValidator::PrefetchLookups(const DataRecord& record) const {
  constexpr std::size_t kPrefetchedEntries = 24;  // of one list item
  for (const Rule& rule : rules_) {
    if (rule.list == nullptr) continue;
    if (rule.kind == ItemKind::kSingle) {
      if (const std::string* value = record.FindItem(rule.id)) rule.list->Prefetch(*value);
    } else if (rule.kind == ItemKind::kList) {
      const ItemList* entries = record.FindList(rule.id);
      if (entries == nullptr) continue;
      const std::size_t count = std::min(entries->size(), kPrefetchedEntries);
      for (std::size_t i = 0; i < count; ++i) rule.list->Prefetch((*entries)[i]);
    }
  }
}

bool EpisodeValidator::Accepts(const Rule& rule, const std::string& value) {
  return rule.list == nullptr || rule.list->contains(value);
}

bool EpisodeValidator::CheckSingle(const Rule& rule, DataRecord& record) const {
  const std::string_view reported = rule.reportAs.empty() ? rule.field : rule.reportAs;
  std::string* value = record.FindItem(rule.id);
  if (value == nullptr || value->empty()) {
    if (rule.optional) return true;
    // A required item that is missing is created, so the response shows it as "".
    record.InsertItem(rule.id, "");
    record.AddError(GroupingError(reported, "", MessageCode::kBlank, GetSection()));
    return false;
  }
  if (Accepts(rule, *value)) return true;
  record.AddError(GroupingError(reported, *value, MessageCode::kInvalid, GetSection()));
  if (!rule.replacement.empty()) *value = rule.replacement;
  if (!rule.flagItem.empty()) record.InsertItem(rule.flagItem, "F");
  return false;
}

bool EpisodeValidator::CheckList(const Rule& rule, DataRecord& record) const {
  ItemList* entries = record.FindList(rule.id);
  if (entries == nullptr) {
    if (rule.optional) return true;
    record.List(rule.id);
    record.AddError(GroupingError(rule.field, "", 0, MessageCode::kBlank, GetSection()));
    return false;
  }
  bool passed = true;
  // Skipped entries are counted too, so an index names the entry's own position.
  for (std::size_t i = 0; i < entries->size(); ++i) {
    std::string& entry = (*entries)[i];
    if (entry.empty() && rule.optional) continue;
    if (Accepts(rule, entry)) continue;
    passed = false;
    record.AddError(GroupingError(rule.field, entry, static_cast<int64_t>(i), MessageCode::kInvalid,
                                  GetSection()));
    if (!rule.replacement.empty()) entry = rule.replacement;
  }
  return passed;
}

}  // namespace grouper
