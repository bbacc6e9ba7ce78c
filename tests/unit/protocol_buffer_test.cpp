// The counting contract of the output sink at and around the edges of the buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "protocol/FixedBufferStream.h"

namespace grouper {
namespace {

struct Written {
  uint32_t count;
  std::string stored;  // the buffer up to its first NUL
  bool terminated;     // a NUL was found inside the buffer
};

Written WriteThrough(const std::string& text, uint32_t size) {
  std::vector<char> buffer(size + 4, '#');  // guard bytes after the buffer
  FixedBufferStream stream(buffer.data(), size);
  for (char c : text) stream.Put(c);
  Written result{stream.Finish(), "", false};
  for (uint32_t i = 0; i < size; ++i) {
    if (buffer[i] == '\0') {
      result.terminated = true;
      break;
    }
    result.stored += buffer[i];
  }
  for (uint32_t i = size; i < size + 4; ++i) EXPECT_EQ(buffer[i], '#') << "wrote past the buffer";
  return result;
}

TEST(FixedBufferStream, CountsTellWhetherTheAnswerWasCut) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t size;
    uint32_t count;
    std::string stored;
  };
  const Case cases[] = {
      {"fits with room", "abcd", 8, 5, "abcd"},
      {"size - 1 characters fit with their NUL", "abcdefg", 8, 8, "abcdefg"},
      {"exactly size characters lose the last to the NUL", "abcdefgh", 8, 8, "abcdefg"},
      {"longer answers count their full length", "abcdefghijkl", 8, 12, "abcdefg"},
      {"empty text", "", 8, 1, ""},
      {"one-byte buffer holds only the NUL", "abc", 1, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Written written = WriteThrough(c.text, c.size);
    EXPECT_EQ(written.count, c.count);
    EXPECT_EQ(written.stored, c.stored);
    EXPECT_TRUE(written.terminated);
  }
}

TEST(FixedBufferStream, MissingOrEmptyBufferIsNeverWritten) {
  FixedBufferStream none(nullptr, 64);
  for (char c : std::string("abc")) none.Put(c);
  EXPECT_EQ(none.Finish(), 3u);

  char byte = '#';
  FixedBufferStream empty(&byte, 0);
  for (char c : std::string("abc")) empty.Put(c);
  EXPECT_EQ(empty.Finish(), 3u);
  EXPECT_EQ(byte, '#');
}

TEST(FixedBufferStream, RepeatingWithCountPlusOneHoldsTheWholeAnswer) {
  const std::string text(1000, 'x');
  const Written cut = WriteThrough(text, 256);
  ASSERT_GE(cut.count, 256u);
  const Written whole = WriteThrough(text, cut.count + 1);
  EXPECT_EQ(whole.count, text.size() + 1);
  EXPECT_EQ(whole.stored, text);
}

// An answer longer than the 32-bit count can express must still read as cut: the count
// stops at its largest value instead of wrapping round to a small one that would claim a
// complete answer.
TEST(FixedBufferStream, CountStopsAtItsLargestValueInsteadOfWrapping) {
  std::vector<char> buffer(20, '#');
  FixedBufferStream stream(buffer.data(), 16);
  constexpr uint64_t kLength = (uint64_t{1} << 32) + 5;
  for (uint64_t i = 0; i < kLength; ++i) stream.Put(static_cast<char>('a' + i % 26));
  EXPECT_EQ(stream.Finish(), std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(std::string(buffer.data()), "abcdefghijklmno");
  for (std::size_t i = 16; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "past the buffer";
}

}  // namespace
}  // namespace grouper
