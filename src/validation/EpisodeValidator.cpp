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
  const PackedCodeView codes = list != nullptr ? list->PackedView() : PackedCodeView();
  checks_.push_back(Check{codes, list, id.value_or(0), kind, optional});
  texts_.push_back(Texts{std::string(field), std::string(replacement), std::string(reportAs),
                         std::string(flagItem)});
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
  for (std::size_t at = 0; at < checks_.size(); ++at) {
    const Check& check = checks_[at];
    switch (check.kind) {
      case ItemKind::kSingle:
        passed = CheckSingle(check, texts_[at], record) && passed;
        break;
      case ItemKind::kList:
        passed = CheckList(check, texts_[at], record) && passed;
        break;
      case ItemKind::kNone:
        break;  // a name the item-type table lacks is never checked
    }
  }
  return passed;
}

void EpisodeValidator::PrefetchLookups(const DataRecord& record) const {
  constexpr std::size_t kPrefetchedEntries = 24;  // of one list item
  const auto prefetch = [](const Check& check, const std::string& value) {
    if (check.codes.empty()) {
      check.list->Prefetch(value);
    } else if (const std::optional<uint64_t> word = PackStoredCode(value)) {
      check.codes.PrefetchPresent(*word);
    }
  };
  for (const Check& check : checks_) {
    if (check.list == nullptr) continue;
    if (check.kind == ItemKind::kSingle) {
      if (const std::string* value = record.FindItem(check.id)) prefetch(check, *value);
    } else if (check.kind == ItemKind::kList) {
      const ItemList* entries = record.FindList(check.id);
      if (entries == nullptr) continue;
      const std::size_t count = std::min(entries->size(), kPrefetchedEntries);
      for (std::size_t i = 0; i < count; ++i) prefetch(check, (*entries)[i]);
    }
  }
}

bool EpisodeValidator::Accepts(const Check& check, const std::string& value) {
  if (check.list == nullptr) return true;
  if (check.codes.empty()) return check.list->contains(value);
  // Every code of a list with packed codes packs, so a code that does not is not in it.
  // Most values are in their list, so the filter is passed over.
  const std::optional<uint64_t> word = PackStoredCode(value);
  return word && check.codes.FindPresent(*word).has_value();
}

bool EpisodeValidator::CheckSingle(const Check& check, const Texts& texts,
                                   DataRecord& record) const {
  // The texts are read only for a failure.
  const auto reported = [&texts] {
    return texts.reportAs.empty() ? std::string_view(texts.field) : texts.reportAs;
  };
  std::string* value = record.FindItem(check.id);
  if (value == nullptr || value->empty()) {
    if (check.optional) return true;
    // A required item that is missing is created, so the response shows it as "".
    record.InsertItem(check.id, "");
    record.AddError(GroupingError(reported(), "", MessageCode::kBlank, GetSection()));
    return false;
  }
  if (Accepts(check, *value)) return true;
  record.AddError(GroupingError(reported(), *value, MessageCode::kInvalid, GetSection()));
  if (!texts.replacement.empty()) *value = texts.replacement;
  if (!texts.flagItem.empty()) record.InsertItem(texts.flagItem, "F");
  return false;
}

bool EpisodeValidator::CheckList(const Check& check, const Texts& texts, DataRecord& record) const {
  ItemList* entries = record.FindList(check.id);
  if (entries == nullptr) {
    if (check.optional) return true;
    record.List(check.id);
    record.AddError(GroupingError(texts.field, "", 0, MessageCode::kBlank, GetSection()));
    return false;
  }
  bool passed = true;
  // Skipped entries are counted too, so an index names the entry's own position.
  for (std::size_t i = 0; i < entries->size(); ++i) {
    std::string& entry = (*entries)[i];
    if (entry.empty() && check.optional) continue;
    if (Accepts(check, entry)) continue;
    passed = false;
    record.AddError(GroupingError(texts.field, entry, static_cast<int64_t>(i),
                                  MessageCode::kInvalid, GetSection()));
    if (!texts.replacement.empty()) entry = texts.replacement;
  }
  return passed;
}

}  // namespace grouper
