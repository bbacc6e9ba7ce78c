// The output sink of the response and the schema: it stores what fits into the host's
// buffer, counts every character, and on Finish terminates the text with a NUL.
#ifndef GROUPER_PROTOCOL_FIXEDBUFFERSTREAM_H_
#define GROUPER_PROTOCOL_FIXEDBUFFERSTREAM_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace grouper {

class FixedBufferStream {
 public:
  using Ch = char;  // for the JSON writer

  // REQUIRES: `buffer` holds `size` bytes, or is null.
  FixedBufferStream(char* buffer, uint32_t size) : buffer_(buffer), size_(buffer ? size : 0) {}

  // Stores the character when it fits; counts it either way. The count stops at its
  // largest value, so an answer longer than that still reads as cut and what was stored
  // is never overwritten by a count that has wrapped round.
  void Put(char c) {
    if (count_ < size_) buffer_[count_] = c;
    if (count_ != kMaxCount) ++count_;
  }
  // Stores what fits of `length` characters and counts them all, as that many Puts would.
  void Write(const char* text, std::size_t length) {
    if (count_ < size_) {
      std::memcpy(buffer_ + count_, text, std::min<std::size_t>(length, size_ - count_));
    }
    const uint64_t total = static_cast<uint64_t>(count_) + length;
    count_ = total < kMaxCount ? static_cast<uint32_t>(total) : kMaxCount;
  }
  void Flush() {}

  // Room to write `length` characters straight into the buffer when they fit before its
  // last byte (kept for the NUL), else null. What is written there counts on Commit.
  char* Reserve(std::size_t length) {
    return count_ < size_ && length < size_ - count_ ? buffer_ + count_ : nullptr;
  }
  // Counts `length` characters written at what Reserve gave. REQUIRES: at most as many
  // as were reserved.
  void Commit(std::size_t length) { count_ += static_cast<uint32_t>(length); }

  // Terminates the text and returns the final count: the length plus one when the text
  // and its NUL fit; otherwise the NUL replaces the last byte and the count is the length
  // that a complete answer needs, or 4294967295 for any longer one. A missing or empty
  // buffer gets nothing written.
  uint32_t Finish() {
    if (count_ < size_) {
      buffer_[count_] = '\0';
      ++count_;
    } else if (size_ > 0) {
      buffer_[size_ - 1] = '\0';
    }
    return count_;
  }

  uint32_t count() const { return count_; }

 private:
  static constexpr uint32_t kMaxCount = std::numeric_limits<uint32_t>::max();

  char* const buffer_;   // the host's buffer; not owned
  const uint32_t size_;  // its size in bytes; 0 when the buffer is missing
  uint32_t count_ = 0;   // characters put so far, stored or not; at most kMaxCount
};

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_FIXEDBUFFERSTREAM_H_
