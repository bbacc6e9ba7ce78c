#include "refdata/SlotRegion.h"

#include <cstdint>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace grouper {
namespace {

// Calls `visit` with every packed table's owner of the two list tables.
template <typename Visit>
void VisitTables(TextMap<CodeList>& lists, TextMap<ValidationList>& validationLists, Visit visit) {
  for (auto& [name, list] : lists) visit(list);
  for (auto& [name, list] : validationLists) visit(list);
}

}  // namespace

void SlotRegion::Seal(TextMap<CodeList>& lists, TextMap<ValidationList>& validationLists,
                      std::size_t hugeFrom) {
  std::size_t total = 0;
  VisitTables(lists, validationLists, [&](const auto& list) { total += list.SealSlotCount(); });
  Block next(total, total * sizeof(PackedCodeSlot) >= hugeFrom);
  std::size_t used = 0;
  VisitTables(lists, validationLists, [&](auto& list) {
    const std::size_t count = list.SealSlotCount();
    list.SealInto(std::span<PackedCodeSlot>(next.slots() + used, count));
    used += count;
  });
  // The tables have left the earlier block, which goes now.
  block_ = std::move(next);
}

SlotRegion::Block::Block(std::size_t slots, bool huge) : bytes_(slots * sizeof(PackedCodeSlot)) {
  if (slots == 0) return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (huge) {
    // A whole number of large pages, and one more to align the room's start to one.
    const std::size_t pages = (bytes_ + kHugePageBytes - 1) / kHugePageBytes;
    const std::size_t length = (pages + 1) * kHugePageBytes;
    void* mapping =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED) {
      const auto start = reinterpret_cast<std::uintptr_t>(mapping);
      const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
      // Advice only: without large pages the room still works on ordinary ones.
      madvise(reinterpret_cast<void*>(aligned), pages * kHugePageBytes, MADV_HUGEPAGE);
      mapped_ = mapping;
      mappedBytes_ = length;
      slots_ = reinterpret_cast<PackedCodeSlot*>(aligned);
      return;
    }
  }
#else
  static_cast<void>(huge);
#endif
  heap_ = std::make_unique_for_overwrite<PackedCodeSlot[]>(slots);
  slots_ = heap_.get();
}

SlotRegion::Block& SlotRegion::Block::operator=(Block&& other) noexcept {
  if (this == &other) return *this;
  Free();
  heap_ = std::move(other.heap_);
  mapped_ = std::exchange(other.mapped_, nullptr);
  mappedBytes_ = std::exchange(other.mappedBytes_, 0);
  slots_ = std::exchange(other.slots_, nullptr);
  bytes_ = std::exchange(other.bytes_, 0);
  return *this;
}

void SlotRegion::Block::Free() {
#if defined(__linux__)
  if (mapped_ != nullptr) munmap(mapped_, mappedBytes_);
#endif
  mapped_ = nullptr;
  mappedBytes_ = 0;
  heap_.reset();
  slots_ = nullptr;
  bytes_ = 0;
}

}  // namespace grouper
