// How the host reads a whole answer through the buffer contract: one call when the answer
// fits, one repeat with count + 2 bytes when it was cut, never a third call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/FixedBufferStream.h"
#include "protocol/WholeAnswer.h"

namespace grouper::host {
namespace {

// A plug-in call that writes `answer` through the plug-in's own output sink and counts
// how often it is called.
struct AnswerCall {
  std::string answer;
  int calls = 0;

  uint32_t operator()(char* buffer, uint32_t size) {
    ++calls;
    FixedBufferStream stream(buffer, size);
    stream.Write(answer.data(), answer.size());
    return stream.Finish();
  }
};

TEST(WholeAnswerTest, RepeatsACutAnswerOnceWithRoomToShowItComplete) {
  const struct {
    const char* name;
    std::size_t length;  // of the answer, for a first buffer of 256 bytes
    int calls;
  } cases[] = {
      {"an answer that fits with room to spare", 100, 1},
      {"an answer one byte shorter than the buffer: whole, but its count equals the size", 255, 2},
      {"an answer as long as the buffer", 256, 2},
      {"an answer far longer than the buffer", 100000, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerCall call{std::string(c.length, 'a'), 0};
    call.answer.back() = 'z';
    std::vector<char> buffer(256);
    const std::string_view answer = WholeAnswer(buffer, std::ref(call));
    EXPECT_EQ(answer, call.answer);
    EXPECT_EQ(call.calls, c.calls);
  }
}

TEST(WholeAnswerTest, GivesUpAfterOneRepeatAndOnACountOfZero) {
  int calls = 0;
  std::vector<char> buffer(256);
  // A library whose answer grows from call to call never reads as complete.
  const auto growing = [&calls](char* /*data*/, uint32_t size) {
    ++calls;
    return size * 2;
  };
  EXPECT_EQ(WholeAnswer(buffer, growing), "");
  EXPECT_EQ(calls, 2);

  calls = 0;
  const auto nothing = [&calls](char* /*data*/, uint32_t /*size*/) {
    ++calls;
    return uint32_t{0};
  };
  EXPECT_EQ(WholeAnswer(buffer, nothing), "");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace grouper::host
