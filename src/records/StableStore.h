// An append-only sequence whose elements never move once added, so that a reference to one
// stays valid while others are appended. The first elements live inside the store itself,
// the rest in blocks that double in size, so a small record costs no allocation at all.
#ifndef GROUPER_RECORDS_STABLESTORE_H_
#define GROUPER_RECORDS_STABLESTORE_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

namespace grouper {

template <typename T, std::size_t kInline>
class StableStore {
  static_assert(kInline > 0);

 public:
  StableStore() = default;
  // A copy holds equal elements in the same positions; its blocks have their full room, so
  // appending to the copy keeps its own references valid too.
  StableStore(const StableStore& other) { CopyFrom(other); }
  StableStore& operator=(const StableStore& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  // Moving carries the blocks over as they are; the first elements are moved one by one,
  // so references into the source's first elements do not carry over.
  // The source is left empty.
  StableStore(StableStore&& other) noexcept
      : first_(std::move(other.first_)), blocks_(std::move(other.blocks_)), size_(other.size_) {
    other.blocks_.clear();
    other.size_ = 0;
  }
  StableStore& operator=(StableStore&& other) noexcept {
    if (this != &other) {
      first_ = std::move(other.first_);
      blocks_ = std::move(other.blocks_);
      size_ = other.size_;
      other.blocks_.clear();
      other.size_ = 0;
    }
    return *this;
  }
  ~StableStore() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // REQUIRES: position < size().
  T& operator[](std::size_t position) { return At(position); }
  const T& operator[](std::size_t position) const {
    return const_cast<StableStore&>(*this).At(position);
  }

  // Appends a default element and returns it. The reference stays valid until the store
  // is destroyed, assigned to or moved from.
  T& Append() {
    T* added;
    if (size_ < kInline) {
      added = &first_[size_];
    } else {
      const std::size_t block = BlockOf(size_ - kInline);
      if (block == blocks_.size()) {
        blocks_.emplace_back();
        blocks_.back().reserve(BlockCapacity(block));
      }
      // Never beyond the reserved room: the block's elements stay where they are.
      added = &blocks_[block].emplace_back();
    }
    ++size_;
    return *added;
  }

  // Removes every element; the blocks go too.
  void Clear() {
    for (std::size_t i = 0; i < std::min(size_, kInline); ++i) first_[i] = T();
    blocks_.clear();
    size_ = 0;
  }

 private:
  // Block b holds kInline << b elements, so the blocks before it hold kInline * (2^b - 1).
  static std::size_t BlockCapacity(std::size_t block) { return kInline << block; }
  static std::size_t BlockOf(std::size_t beyond) {
    return static_cast<std::size_t>(std::bit_width(beyond / kInline + 1)) - 1;
  }
  static std::size_t BlockStart(std::size_t block) {
    return kInline * ((std::size_t{1} << block) - 1);
  }

  T& At(std::size_t position) {
    if (position < kInline) return first_[position];
    const std::size_t beyond = position - kInline;
    const std::size_t block = BlockOf(beyond);
    return blocks_[block][beyond - BlockStart(block)];
  }

  void CopyFrom(const StableStore& other) {
    for (std::size_t i = 0; i < other.size_; ++i) Append() = other[i];
  }

  std::array<T, kInline> first_{};      // the first kInline elements; beyond size_ unused
  std::vector<std::vector<T>> blocks_;  // the rest; each reserved to its full room
  std::size_t size_ = 0;                // elements added
};

}  // namespace grouper

#endif  // GROUPER_RECORDS_STABLESTORE_H_
