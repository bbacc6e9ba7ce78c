// CS_ProcessBatch as a host sees it: many requests in one buffer, grouped on the library's
// own threads, every answer the one CS_Process gives to the same request, in request order.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "plugin/BatchProcess.h"
#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// Expected answers are not written down here: the tests put each request to the plug-in singly
// through SingleAnswers and hold the batch call to the same strings. ExampleRequests and
// AwkwardRequests supply the requests, Batch joins them, and Answers sends the joined text through
// the batch export and gets the answers back as a list. The fixture looks up that export and
// prepares the sample data before each of its tests. The last test calls the thread count rule
// directly, without the fixture.
constexpr const char* kModes[] = {"apc", "nac", "em", "acc", "ncc", "pcc", "nrd"};

// Every example request of every mode, each also with "Trace": true first in its root.
std::vector<std::string> ExampleRequests() {
  std::vector<std::string> requests;
  for (const char* mode : kModes) {
    std::ifstream in(std::string(GROUPER_SOURCE_DIR) + "/examples/" + mode + ".jsonl");
    EXPECT_TRUE(in) << "no examples of " << mode;
    for (std::string line; std::getline(in, line);) {
      // Blank lines have to go first, because substr(1) throws on an empty string.
      if (line.empty()) continue;
      requests.push_back(line);
      // The line's own opening brace is dropped and a new one put in front, so {"Group":"NRD"}
      // becomes {"Trace":true,"Group":"NRD"}. This needs a line that starts with its brace and has
      // at least one member, or the comma would break the JSON.
      requests.push_back("{\"Trace\":true," + line.substr(1));
    }
  }
  return requests;
}

// Requests that are not what a mode reads, and one whose answer is longer than the first
// answer buffer of a thread (its spell identifier comes back in the answer).
std::vector<std::string> AwkwardRequests() {
  // The empty string becomes a lone NUL in the batch, and the bytes \xff\xfe are not valid UTF-8.
  return {"",
          "{",
          "[1,2]",
          "null",
          "{\"Spell\":{}}",
          "{\"Group\":\"XYZ\",\"Spell\":{\"Id\":\"S\",\"Episodes\":[{\"Id\":\"E\"}]}}",
          "{\"Group\":\"NRD\",\"Spell\":{\"Id\":\"\xff\xfe\",\"Episodes\":[{\"Id\":\"1\"}]}}",
          "{\"Group\":\"NRD\",\"Spell\":{\"Id\":\"" + std::string(200000, 'x') +
              "\",\"Episodes\":[{\"Id\":\"1\",\"RenalMod\":\"HD\"}]}}"};
}

// The requests as one batch, each ended by its NUL.
std::string Batch(const std::vector<std::string>& requests) {
  std::string batch;
  // A request must not hold a NUL itself: it would count as two requests and shift every answer
  // after it.
  for (const std::string& request : requests) batch.append(request).push_back('\0');
  return batch;
}

class BatchProcess : public ::testing::Test {
 protected:
  // A failed assertion here makes GoogleTest skip the test body, so no test calls a null batch_.
  void SetUp() override {
    batch_ = reinterpret_cast<windows::ProcessBatchFn>(plugin_.Symbol("CS_ProcessBatch"));
    ASSERT_NE(batch_, nullptr);
    ASSERT_TRUE(PrepareSampleData(plugin_));
  }

  // What CS_Process answers to each request.
  std::vector<std::string> SingleAnswers(const std::vector<std::string>& requests) const {
    std::vector<std::string> answers;
    for (const std::string& request : requests) answers.push_back(plugin_.Process(request));
    return answers;
  }

  // `first` is the buffer size to start with, a mebibyte unless a test gives another. The byte
  // count that comes back is dropped here; tests that need it call BatchAnswers themselves.
  std::vector<std::string> Answers(const std::string& batch, int32_t threads,
                                   uint32_t first = 1 << 20) const {
    uint32_t count = 0;
    return windows::BatchAnswers(batch_, batch, threads, count, first);
  }

  PluginLibrary plugin_;
  windows::ProcessBatchFn batch_ = nullptr;
};

TEST_F(BatchProcess, AnswersEveryExampleOfEveryModeAsProcessDoesInRequestOrder) {
  std::vector<std::string> requests;
  for (int round = 0; round < 12; ++round) {  // enough chunks for every thread to take some
    for (const std::string& request : ExampleRequests()) requests.push_back(request);
  }
  for (const std::string& request : AwkwardRequests()) requests.push_back(request);
  const std::vector<std::string> expected = SingleAnswers(requests);
  const std::string batch = Batch(requests);
  for (int32_t threads : {1, 2, 3, 8, 64}) {
    EXPECT_EQ(Answers(batch, threads), expected) << threads << " threads";
  }
}

// The count is the sum of each answer's size plus one: answers of 10 and 20 bytes give 11 + 21 =
// 32, with the last NUL at index 31.
TEST_F(BatchProcess, CountsEveryAnswerWithItsNul) {
  const std::vector<std::string> requests = ExampleRequests();
  std::size_t length = 0;
  for (const std::string& answer : SingleAnswers(requests)) length += answer.size() + 1;
  std::vector<char> buffer(length + 1);
  const std::string batch = Batch(requests);
  EXPECT_EQ(batch_(batch.data(), static_cast<uint32_t>(batch.size()), 4, buffer.data(),
                   static_cast<uint32_t>(buffer.size())),
            length);
  EXPECT_EQ(buffer[length - 1], '\0');
}

TEST_F(BatchProcess, ACutBatchSaysTheRoomItNeeds) {
  const std::string batch = Batch(ExampleRequests());
  const auto length = static_cast<uint32_t>(batch.size());
  uint32_t whole = 0;
  // Starting with 16 MiB gets the full length into `whole`, which the loop below uses for its
  // sizes. The assertion after it stops the test before `whole - 1` could wrap round from zero.
  const std::vector<std::string> answers = windows::BatchAnswers(batch_, batch, 2, whole, 1 << 24);
  ASSERT_FALSE(answers.empty());
  // These run from 256, the smallest size used here that is not refused, to one byte short and an
  // exact fit. The return value stays `whole` for each of them, and as the buffer starts full of
  // '#', the NUL in its last byte must come from the call.
  for (uint32_t size : {256u, 4096u, whole - 1, whole}) {
    std::vector<char> buffer(size, '#');
    EXPECT_EQ(batch_(batch.data(), length, 2, buffer.data(), size), whole) << size;
    EXPECT_EQ(buffer.back(), '\0') << size;
  }
  // With the room it asked for, every answer is there.
  uint32_t count = 0;
  EXPECT_EQ(windows::BatchAnswers(batch_, batch, 2, count, 256), answers);
  EXPECT_EQ(count, whole);
}

TEST_F(BatchProcess, ThreadCountsOutOfRangeGroupAsOneOrTheMost) {
  std::vector<std::string> requests;
  for (int round = 0; round < 4; ++round) {
    for (const std::string& request : ExampleRequests()) requests.push_back(request);
  }
  const std::vector<std::string> expected = SingleAnswers(requests);
  const std::string batch = Batch(requests);
  // Both sides of the range are tried, with 65 just above the 64 threads used earlier. Only the
  // answers are compared here; the counts themselves are checked in BatchThreads below.
  for (int32_t threads : {0, -1, std::numeric_limits<int32_t>::min(), 65, 1000,
                          std::numeric_limits<int32_t>::max()}) {
    EXPECT_EQ(Answers(batch, threads), expected) << threads << " threads";
  }
}

TEST_F(BatchProcess, ReadsTheRequestsBetweenTheNuls) {
  // The last mode in kModes is nrd, so this is the traced form of the last NRD example.
  const std::string nrd = ExampleRequests().back();
  const std::string empty = plugin_.Process("");
  const std::string grouped = plugin_.Process(nrd);
  struct Case {
    const char* name;
    std::string batch;
    std::vector<std::string> answers;
  };
  // A NUL ends a request rather than separating two, so one at the very end adds no empty request,
  // and the last request may go without it. Batches made only of NULs use the counting
  // constructor, because a "\0" literal would convert to an empty string.
  const Case cases[] = {
      {"one request and its NUL", nrd + '\0', {grouped}},
      {"a last request without its NUL", nrd + '\0' + nrd, {grouped, grouped}},
      {"a request without any NUL", nrd, {grouped}},
      {"a NUL alone is an empty request", std::string(1, '\0'), {empty}},
      {"NULs only", std::string(3, '\0'), {empty, empty, empty}},
      {"empty requests between", '\0' + nrd + '\0' + '\0', {empty, grouped, empty}},
  };
  for (const Case& c : cases) {
    for (int32_t threads : {1, 4}) EXPECT_EQ(Answers(c.batch, threads), c.answers) << c.name;
  }
}

TEST_F(BatchProcess, GroupsManyTinyRequestsOnManyThreads) {
  // Each NUL is one empty request. At 4096 bytes a thread, 100000 bytes would allow 24, so the
  // length does not lower the 16 asked for.
  const std::string batch(100000, '\0');
  const std::vector<std::string> answers = Answers(batch, 16);
  ASSERT_EQ(answers.size(), batch.size());
  const std::string empty = plugin_.Process("");
  // ASSERT stops at the first wrong answer instead of reporting up to 100000 of them.
  for (const std::string& answer : answers) ASSERT_EQ(answer, empty);
}

TEST_F(BatchProcess, AnEmptyBatchOrAnUnusableBufferAnswersZeroAndWritesNothing) {
  const std::string batch = Batch(ExampleRequests());
  const auto length = static_cast<uint32_t>(batch.size());
  // The '#' filling shows up any write: after all the refused calls the 300 bytes must be
  // unchanged. A size of 255 is refused although the buffer really has 300.
  std::vector<char> buffer(300, '#');
  EXPECT_EQ(batch_(batch.data(), 0, 4, buffer.data(), 300), 0u);
  EXPECT_EQ(batch_(nullptr, 0, 4, buffer.data(), 300), 0u);
  EXPECT_EQ(batch_(nullptr, 1000, 4, buffer.data(), 300), 0u);
  EXPECT_EQ(batch_(batch.data(), length, 4, buffer.data(), 255), 0u);
  EXPECT_EQ(batch_(batch.data(), length, 4, nullptr, 300), 0u);
  EXPECT_EQ(batch_(batch.data(), length, 4, nullptr, 0), 0u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(300, '#'));
}

TEST_F(BatchProcess, AfterAFailedPreparationAnswersAsProcessDoes) {
  // SetUp has already prepared good data, so this failure comes after a success. The single
  // answers are taken after it too, so both sides see the same state.
  ASSERT_FALSE(plugin_.prepare("/nonexistent/folder/"));
  const std::vector<std::string> requests = ExampleRequests();
  EXPECT_EQ(Answers(Batch(requests), 4), SingleAnswers(requests));
}

TEST(BatchThreads, TakesOneThreadPerFourKibibytesUpToTheMost) {
  struct Case {
    int32_t requested;
    uint32_t length;
    int32_t threads;
  };
  // The length is divided by 4096 and rounded down, but never below one: 3 * 4096 + 5 bytes give 3
  // threads, and 100 bytes give 1. A length of 1 << 20 would allow 256, so in those rows the
  // request or the upper limit decides.
  const Case cases[] = {
      {1, 1 << 20, 1},      {0, 1 << 20, 1},
      {-7, 1 << 20, 1},     {std::numeric_limits<int32_t>::min(), 1 << 20, 1},
      {8, 1 << 20, 8},      {std::numeric_limits<int32_t>::max(), 1 << 20, kMostBatchThreads},
      {8, 100, 1},          {8, 0, 1},
      {8, 3 * 4096 + 5, 3}, {8, std::numeric_limits<uint32_t>::max(), 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BatchThreads(c.requested, c.length), c.threads)
        << c.requested << " threads, " << c.length << " bytes";
  }
}

}  // namespace
}  // namespace grouper::testing
