#include "refdata/PackedCodeTable.h"

#include <algorithm>
#include <utility>

namespace grouper {

PackedCodeTable::PackedCodeTable(std::size_t count) {
  if (count == 0) return;
  std::size_t slots = 2;
  unsigned bits = 1;
  while (slots < count * 2) {
    slots *= 2;
    ++bits;
  }
  own_.assign(slots, PackedCodeSlot{kEmptyPackedSlot, 0});
  UseOwnSlots();
  slotCount_ = slots;
  words_.reserve(count);
  mask_ = static_cast<uint32_t>(slots - 1);
  shift_ = 64 - bits;
}

PackedCodeTable::PackedCodeTable(const PackedCodeTable& other)
    : mask_(other.mask_),
      shift_(other.shift_),
      slotCount_(other.slotCount_),
      own_(other.slots_, other.slots_ + other.slotCount_),
      words_(other.words_) {
  UseOwnSlots();
}

PackedCodeTable& PackedCodeTable::operator=(const PackedCodeTable& other) {
  if (this != &other) *this = PackedCodeTable(other);
  return *this;
}

PackedCodeTable::PackedCodeTable(PackedCodeTable&& other) noexcept
    : mask_(other.mask_),
      shift_(other.shift_),
      slots_(other.slots_),
      slotCount_(other.slotCount_),
      own_(std::move(other.own_)),
      words_(std::move(other.words_)) {
  other = PackedCodeTable();
}

PackedCodeTable& PackedCodeTable::operator=(PackedCodeTable&& other) noexcept {
  if (this == &other) return *this;
  mask_ = other.mask_;
  shift_ = other.shift_;
  slots_ = other.slots_;  // a moved vector keeps its buffer, so own_'s stay valid
  slotCount_ = other.slotCount_;
  own_ = std::move(other.own_);
  words_ = std::move(other.words_);
  other.mask_ = 0;
  other.shift_ = 63;
  other.slots_ = nullptr;
  other.slotCount_ = 0;
  other.own_.clear();
  other.words_.clear();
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
  for (std::size_t at = view().SlotOf(word);; at = (at + 1) & mask_) {
    if (slots_[at].key == word) return;
    if (slots_[at].key == kEmptyPackedSlot) {
      slots_[at] = PackedCodeSlot{word, value};
      words_.push_back(word);
      return;
    }
  }
}

}  // namespace grouper
