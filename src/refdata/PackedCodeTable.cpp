#include "refdata/PackedCodeTable.h"

namespace grouper {

PackedCodeTable::PackedCodeTable(std::size_t count) {
  if (count == 0) return;
  std::size_t slots = 2;
  unsigned bits = 1;
  while (slots < count * 2) {
    slots *= 2;
    ++bits;
  }
  slots_.assign(slots, PackedCodeSlot{kEmptyPackedSlot, 0});
  words_.reserve(count);
  mask_ = static_cast<uint32_t>(slots - 1);
  shift_ = 64 - bits;
}

void PackedCodeTable::Add(uint64_t word, int32_t value) {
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
