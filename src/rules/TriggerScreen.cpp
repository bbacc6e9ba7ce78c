#include "rules/TriggerScreen.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace grouper {
namespace {

// The first condition of a group's trigger rule when the screen can decide it: a
// DataItemInList test of a catalogued list item against a list whose codes all pack. With
// no listed code in its positions it fails in either variant: the DGVP-aware one, which
// passes over the dominant procedure once, holds only when the plain one does.
const RuleCondition* ScreenableTest(const TriggerGroup& group) {
  if (group.triggerRule == nullptr || group.triggerRule->empty()) return nullptr;
  const RuleCondition& first = group.triggerRule->front();
  if (first.type != ConditionType::kDataItemInList || first.item.kind != ItemKind::kList ||
      !first.item.id || first.list == nullptr || first.list->PackedCodes() == nullptr) {
    return nullptr;
  }
  return &first;
}

}  // namespace

TriggerScreen::TriggerScreen(const TriggerEntry& entry) {
  uint32_t screened = 0;
  const std::size_t groups = std::min(entry.size(), kScreenedGroups);
  for (std::size_t at = 0; at < groups; ++at) {
    const RuleCondition* test = ScreenableTest(entry[at]);
    if (test == nullptr) continue;
    if (screened == 0) {
      item_ = *test->item.id;
      from_ = test->from;
      to_ = test->to;
    } else if (*test->item.id != item_ || test->from != from_ || test->to != to_) {
      continue;
    }
    screened |= uint32_t{1} << at;
    for (uint64_t code : *test->list->PackedCodes()) codes_.Add(code, at);
  }
  unscreened_ = ~screened;
  codes_.Seal();
}

uint32_t TriggerScreen::MayHold(const DataRecord& record) const {
  if (unscreened_ == ~uint32_t{0}) return unscreened_;
  const ItemList* values = record.FindList(item_);
  if (values == nullptr) return unscreened_;
  // The positions of the DataItemInList test, counted from 1, `to_` possibly INT32_MAX.
  const int64_t first = std::max<int64_t>(from_, 1) - 1;
  const int64_t last = std::min<int64_t>(to_, static_cast<int64_t>(values->size()));
  uint32_t bits = unscreened_;
  for (int64_t at = first; at < last; ++at) {
    const std::string& value = (*values)[static_cast<std::size_t>(at)];
    // A code that does not pack is in no list all of whose codes pack.
    if (const std::optional<uint64_t> word = PackStoredCode(value)) {
      bits |= codes_.Of(*word);
    }
  }
  return bits;
}

}  // namespace grouper
