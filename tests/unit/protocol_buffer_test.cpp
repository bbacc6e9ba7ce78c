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

// A run written at once must store and count exactly what the same characters put one by
// one would, wherever in the buffer it starts and ends.
TEST(FixedBufferStream, WrittenRunsMatchCharactersPutOneByOne) {
  const std::string head = "abc";
  const std::string run = "0123456789";
  for (uint32_t size = 0; size <= 16; ++size) {
    std::vector<char> put(size + 4, '#');
    std::vector<char> written(size + 4, '#');
    FixedBufferStream byCharacter(put.data(), size);
    FixedBufferStream byRun(written.data(), size);
    for (char c : head + run + head) byCharacter.Put(c);
    for (char c : head) byRun.Put(c);
    byRun.Write(run.data(), run.size());
    byRun.Write(head.data(), head.size());
    EXPECT_EQ(byRun.Finish(), byCharacter.Finish()) << size;
    EXPECT_EQ(written, put) << size;  // the guard bytes included
  }
}

TEST(FixedBufferStream, WrittenRunsStopTheCountAtItsLargestValue) {
  std::vector<char> buffer(20, '#');
  const std::string text(16, 'x');
  FixedBufferStream stream(buffer.data(), 16);
  stream.Write(text.data(), std::numeric_limits<uint32_t>::max() - 2);  // only 16 bytes are read
  stream.Write(text.data(), 16);
  EXPECT_EQ(stream.Finish(), std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(std::string(buffer.data()), std::string(15, 'x'));
  for (std::size_t i = 16; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "past the buffer";
}

}  // namespace
}  // namespace grouper
