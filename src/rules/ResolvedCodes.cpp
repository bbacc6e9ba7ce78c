/*
 * Keeps resolved codes in an open-addressing table: a probe starts at the slot picked by the
 * code's mixed high bits and steps on, wrapping round, until it meets the code or an empty slot.
 */
#include "rules/ResolvedCodes.h"

namespace grouper {
namespace {

// Room for the codes of a spell of a few episodes before the table grows.
constexpr unsigned kFirstSlotsLog2 = 6;

}  // namespace

ResolvedCodes::ResolvedCodes(const CodeMemberships& memberships)
    : memberships_(&memberships),
      slots_(std::size_t{1} << kFirstSlotsLog2, Slot{kEmptyPackedSlot, {}}),
      mask_((std::size_t{1} << kFirstSlotsLog2) - 1),
      shift_(64 - kFirstSlotsLog2) {}

void ResolvedCodes::Prefetch(uint64_t word) const {
  for (std::size_t at = SlotOf(word);; at = (at + 1) & mask_) {
    if (slots_[at].word == word) return;
    if (slots_[at].word == kEmptyPackedSlot) break;
  }
  memberships_->Prefetch(word);
}

CodeMemberships::Span ResolvedCodes::Add(std::size_t at, uint64_t word) {
  const CodeMemberships::Span span = memberships_->Find(word);
  slots_[at] = Slot{word, span};
  // Staying at most half full guarantees every probe an empty slot to stop at; with 64 slots, the
  // 33rd code (66 > 64) doubles them.
  if (++used_ * 2 > slots_.size()) Grow();
  return span;
}

void ResolvedCodes::Grow() {
  std::vector<Slot> old(slots_.size() * 2, Slot{kEmptyPackedSlot, {}});
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  // Twice the slots need one more hash bit: 64 slots shift by 58, 128 by 57.
  --shift_;
  for (const Slot& slot : old) {
    if (slot.word == kEmptyPackedSlot) continue;
    std::size_t at = SlotOf(slot.word);
    while (slots_[at].word != kEmptyPackedSlot) at = (at + 1) & mask_;
    slots_[at] = slot;
  }
}

}  // namespace grouper
