// An append-only sequence whose elements never move once added, so that a reference to one
// stays valid while others are appended. The first elements live inside the store itself,
// the rest in blocks that double in size, so a small record costs no allocation at all;
// room inside the store is used only as elements are added, so an empty store costs
// nothing to make or to destroy.
#ifndef GROUPER_RECORDS_STABLESTORE_H_
#define GROUPER_RECORDS_STABLESTORE_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace grouper {

template <typename T, std::size_t kInline>
class StableStore {
  static_assert(kInline > 0);

 public:
  StableStore() {}  // NOLINT: not defaulted, so that the inline room is never zeroed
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
  // so references into the source's first elements do not carry over. The source is left
  // empty.
  StableStore(StableStore&& other) noexcept { MoveFrom(other); }
  StableStore& operator=(StableStore&& other) noexcept {
    if (this != &other) {
      Clear();
      MoveFrom(other);
    }
    return *this;
  }
  ~StableStore() { DestroyFirst(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // REQUIRES: position < size().
  T& operator[](std::size_t position) { return At(position); }
  const T& operator[](std::size_t position) const {
    return const_cast<StableStore&>(*this).At(position);
  }

  // Appends an element made from `args` (a default one without) and returns it. The
  // reference stays valid until the store is destroyed, assigned to or moved from.
  template <typename... Args>
  T& Append(Args&&... args) {
    T* added;
    if (size_ < kInline) {
      added = ::new (static_cast<void*>(First() + size_)) T(std::forward<Args>(args)...);
    } else {
      const std::size_t block = BlockOf(size_ - kInline);
      if (block == blocks_.size()) {
        blocks_.emplace_back();
        blocks_.back().reserve(BlockCapacity(block));
      }
      // Never beyond the reserved room: the block's elements stay where they are.
      added = &blocks_[block].emplace_back(std::forward<Args>(args)...);
    }
    ++size_;
    return *added;
  }

  // Removes every element; the blocks go too.
  void Clear() {
    DestroyFirst();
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

  T* First() { return std::launder(reinterpret_cast<T*>(first_)); }
  std::size_t FirstCount() const { return std::min(size_, kInline); }

  T& At(std::size_t position) {
    if (position < kInline) return First()[position];
    const std::size_t beyond = position - kInline;
    const std::size_t block = BlockOf(beyond);
    return blocks_[block][beyond - BlockStart(block)];
  }

  void DestroyFirst() { std::destroy_n(First(), FirstCount()); }

  void CopyFrom(const StableStore& other) {
    for (std::size_t i = 0; i < other.size_; ++i) Append() = other[i];
  }

  // REQUIRES: this store is empty.
  void MoveFrom(StableStore& other) noexcept {
    const std::size_t first = other.FirstCount();
    for (std::size_t i = 0; i < first; ++i) {
      ::new (static_cast<void*>(First() + i)) T(std::move(other.First()[i]));
    }
    blocks_ = std::move(other.blocks_);
    size_ = other.size_;
    other.Clear();
  }

  alignas(T) unsigned char first_[kInline * sizeof(T)];  // the first kInline elements
  std::vector<std::vector<T>> blocks_;                   // the rest; each reserved to its full room
  std::size_t size_ = 0;                                 // elements added
};

}  // namespace grouper

#endif  // GROUPER_RECORDS_STABLESTORE_H_
