/*
 * Builds and fills the slot array behind packed lookups, keeping the slots, the filter in front of
 * them and the list of added words in step. A constructor empties the slots and SetUp derives the
 * mask and shift from their number; words then go in through AddToSlots. The slots lie in the
 * table's own vector or in a caller's room, and slots_ tells lookups which.
 */
#include "refdata/PackedCodeTable.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace grouper {

// Doubles from 2 until twice the count fits: 5 codes need 10, so 2, 4, 8, 16 ends at 16. The slots
// left empty are what ends the probe for an absent code.
std::size_t PackedCodeTable::SlotsFor(std::size_t count) {
  if (count == 0) return 0;
  std::size_t slots = 2;
  while (slots < count * 2) slots *= 2;
  return slots;
}

PackedCodeTable::PackedCodeTable(std::size_t count) {
  const std::size_t slots = SlotsFor(count);
  if (slots == 0) return;
  own_.assign(slots, PackedCodeSlot{kEmptyPackedSlot, 0});
  UseOwnSlots();
  SetUp(count, slots);
}

PackedCodeTable::PackedCodeTable(std::size_t count, std::span<PackedCodeSlot> room) {
  if (room.empty()) return;
  std::fill(room.begin(), room.end(), PackedCodeSlot{kEmptyPackedSlot, 0});
  slots_ = room.data();
  SetUp(count, room.size());
}

void PackedCodeTable::SetUp(std::size_t count, std::size_t slots) {
  filter_.assign(PackedCodeFilter::WordsFor(slots), 0);
  slotCount_ = slots;
  words_.reserve(count);
  // With 16 slots the mask is 15 and the shift 60, so the top four mixed bits pick the slot; both
  // need a power of two.
  mask_ = static_cast<uint32_t>(slots - 1);
  shift_ = static_cast<uint32_t>(64 - std::countr_zero(slots));
}

PackedCodeTable::PackedCodeTable(const PackedCodeTable& other)
    : mask_(other.mask_),
      shift_(other.shift_),
      slotCount_(other.slotCount_),
      own_(other.slots_, other.slots_ + other.slotCount_),
      words_(other.words_),
      filter_(other.filter_) {
  UseOwnSlots();
}

PackedCodeTable& PackedCodeTable::operator=(const PackedCodeTable& other) {
  // Copying first and moving after leaves this table as it was if an allocation throws.
  if (this != &other) *this = PackedCodeTable(other);
  return *this;
}

PackedCodeTable::PackedCodeTable(PackedCodeTable&& other) noexcept { *this = std::move(other); }

PackedCodeTable& PackedCodeTable::operator=(PackedCodeTable&& other) noexcept {
  if (this == &other) return *this;
  // A moved vector keeps its buffer, so slots_ stays valid when it points into own_. The
  // table moved from is left empty.
  mask_ = std::exchange(other.mask_, 0);
  shift_ = std::exchange(other.shift_, 63);
  slots_ = std::exchange(other.slots_, nullptr);
  slotCount_ = std::exchange(other.slotCount_, 0);
  own_ = std::exchange(other.own_, {});
  words_ = std::exchange(other.words_, {});
  filter_ = std::exchange(other.filter_, {});
  return *this;
}

void PackedCodeTable::MoveSlotsInto(std::span<PackedCodeSlot> room) {
  std::copy(slots_, slots_ + slotCount_, room.begin());
  slots_ = room.data();
  std::vector<PackedCodeSlot>().swap(own_);
}

void PackedCodeTable::Add(uint64_t word, int32_t value) {
  if (slotCount_ == 0) return;  // a table for no codes holds none
  if (own_.empty()) {
    // The slots were moved out: the table takes them back before it changes.
    own_.assign(slots_, slots_ + slotCount_);
    UseOwnSlots();
  }
  AddToSlots(word, value);
}

void PackedCodeTable::AddToSlots(uint64_t word, int32_t value) {
  const uint64_t mixed = MixPackedCode(word);
  const std::size_t first = view().SlotOfMixed(mixed);
  for (std::size_t at = first;; at = (at + 1) & mask_) {
    if (slots_[at].key == word) return;
    if (slots_[at].key == kEmptyPackedSlot) {
      slots_[at] = PackedCodeSlot{word, value};
      words_.push_back(word);
      // The filter word is that of the first slot, not of the slot the code landed in, because
      // Find tests that word before it probes.
      filter_[PackedCodeFilter::WordOf(first)] |= PackedCodeFilter::BitsOf(mixed, shift_);
      return;
    }
  }
}

}  // namespace grouper
