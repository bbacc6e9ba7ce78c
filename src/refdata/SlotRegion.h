// One block of memory that holds the slots of every packed code table of a load, on large
// pages where the system offers them: grouping probes slots spread over megabytes, and on
// ordinary pages nearly every probe would also wait for its address to be translated. The
// tables are sealed straight into it, so that their slots are never built twice.
#ifndef GROUPER_REFDATA_SLOTREGION_H_
#define GROUPER_REFDATA_SLOTREGION_H_

#include <cstddef>
#include <memory>
#include <span>

#include "records/TextKey.h"
#include "refdata/CodeTables.h"
#include "refdata/PackedCodeTable.h"

namespace grouper {

class SlotRegion {
 public:
  // Seals every list and validation list (CodeList::Seal) with the slots of its packed
  // table in one new block, which replaces the region's earlier one once the tables have
  // left it. Large pages are asked for from `hugeFrom` bytes on.
  void Seal(TextMap<CodeList>& lists, TextMap<ValidationList>& validationLists,
            std::size_t hugeFrom = kHugePageBytes);

  // Frees the block. REQUIRES: no table points into it any more.
  void Clear() { block_ = Block(); }

  // The bytes of the block; 0 when there is none.
  std::size_t bytes() const { return block_.bytes(); }
  // Whether the block was mapped with large pages asked for.
  bool huge() const { return block_.mapped(); }

  // The size of one large page, and so the least block worth mapping on them.
  static constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

 private:
  // Room for slots: mapped and advised for large pages, or from the heap. Owns it.
  class Block {
   public:
    Block() = default;
    // Room for `slots` slots, mapped for large pages when `huge` and the system can.
    Block(std::size_t slots, bool huge);
    ~Block() { Free(); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Block(Block&& other) noexcept { *this = std::move(other); }
    Block& operator=(Block&& other) noexcept;

    PackedCodeSlot* slots() const { return slots_; }
    std::size_t bytes() const { return bytes_; }
    bool mapped() const { return mapped_ != nullptr; }

   private:
    void Free();

    std::unique_ptr<PackedCodeSlot[]> heap_;  // the room, when from the heap
    void* mapped_ = nullptr;                  // the mapping, when mapped
    std::size_t mappedBytes_ = 0;
    PackedCodeSlot* slots_ = nullptr;  // the room's first slot
    std::size_t bytes_ = 0;
  };

  Block block_;
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_SLOTREGION_H_
