// A quick first look at the groups of one trigger entry that every record is evaluated on
// (the burns and exception entries, the palliative fallback), whose groups mostly begin
// their trigger rules by asking whether the same list item holds, in the same positions, a
// code of a list of their own. One lookup per code of the record in the union of those
// lists says which of the groups can hold at all; the others are passed over without
// reading their rules, which for most records is every group.
#ifndef GROUPER_RULES_TRIGGERSCREEN_H_
#define GROUPER_RULES_TRIGGERSCREEN_H_

#include <cstdint>
#include <optional>

#include "records/DataRecord.h"
#include "refdata/PackedCodeBits.h"
#include "refdata/ReferenceTypes.h"

namespace grouper {

class TriggerScreen {
 public:
  // The most groups of an entry that a screen tells apart; later groups are always tried.
  static constexpr std::size_t kScreenedGroups = PackedCodeBits::kMostSets;

  // A screen that passes over nothing.
  TriggerScreen() = default;

  // The screen of `entry` as its groups and their trigger rules' lists are now. A group is
  // screened when its trigger rule's first condition is a DataItemInList test of a
  // catalogued list item, the same item in the same positions as the first such group's,
  // of a list whose codes all pack. REQUIRES: the lists stay unchanged while
  // the screen is used (they are sealed reference data).
  explicit TriggerScreen(const TriggerEntry& entry);

  // Bit g set for each group g < kScreenedGroups whose trigger rule may hold for `record`;
  // the trigger rule of a screened group whose bit is clear fails at its first condition,
  // in either variant, without changing the record.
  uint32_t MayHold(const DataRecord& record) const;

  // Whether group `at` of the entry is worth evaluating, given MayHold's `bits`.
  static bool Tried(uint32_t bits, std::size_t at) {
    return at >= kScreenedGroups || ((bits >> at) & 1) != 0;
  }

 private:
  uint32_t unscreened_ = ~uint32_t{0};  // groups always tried
  ItemId item_ = kNoItemId;             // the list item the screened groups test
  int32_t from_ = 0;                    // their first position, counting from 1
  int32_t to_ = 0;                      // their last position
  PackedCodeBits codes_;                // code -> bits of the screened groups listing it
};

}  // namespace grouper

#endif  // GROUPER_RULES_TRIGGERSCREEN_H_
