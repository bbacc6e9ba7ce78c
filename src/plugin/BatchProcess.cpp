#include "plugin/BatchProcess.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/GuardedProcess.h"
#include "plugin/HelperThreads.h"
#include "protocol/FixedBufferStream.h"
#include "protocol/WholeAnswer.h"

namespace grouper {
namespace {

// A chunk ends after this many requests, or after the request that passes kChunkBytes:
// enough work to make claiming it cheap, little enough to spread a batch evenly.
constexpr uint32_t kChunkRequests = 64;
constexpr std::ptrdiff_t kChunkBytes = 64 * 1024;
constexpr uint32_t kBytesPerThread = 4 * 1024;
// Chunks that may be grouped ahead of the first one not yet written, per thread.
constexpr std::size_t kChunksAheadPerThread = 16;
// Large enough for the answer to almost every request; a cut answer grows it.
constexpr uint32_t kFirstAnswerRoom = 64 * 1024;
constexpr uint32_t kLargestCount = std::numeric_limits<uint32_t>::max();

// The end of the chunk that starts at `begin`.
const char* ChunkEnd(const char* begin, const char* end) {
  const char* at = begin;
  for (uint32_t taken = 0; taken < kChunkRequests && at < end && at - begin < kChunkBytes;
       ++taken) {
    const void* nul = std::memchr(at, '\0', static_cast<std::size_t>(end - at));
    at = nul == nullptr ? end : static_cast<const char*>(nul) + 1;
  }
  return at;
}

// Appends the whole answer to `request` and its NUL to `answers`, grouped into `buffer`,
// which grows on a cut answer and is kept for the thread's later requests; false when the
// answer would not fit into any buffer.
bool AppendAnswer(const PreparedState* state, const char* request, std::vector<char>& buffer,
                  std::string& answers) {
  const std::string_view answer = WholeAnswer(buffer, [&](char* into, uint32_t size) {
    return GuardedProcess(state, request, into, size);
  });
  // An answer is never empty: an empty view is one that fitted no buffer.
  if (answer.empty()) return false;
  answers.append(answer);
  answers.push_back('\0');
  return true;
}

struct Chunk {
  std::size_t sequence = 0;  // its place in the batch, from 0
  const char* begin = nullptr;
  const char* end = nullptr;
};

// The state the threads of one batch share.
class BatchRun {
 public:
  BatchRun(const PreparedState* state, const char* requests, uint32_t length, char* buffer,
           uint32_t size, std::size_t chunksAhead)
      : state_(state),
        cursor_(requests),
        end_(requests + length),
        buffer_(buffer),
        size_(size),
        output_(buffer, size),
        waiting_(chunksAhead),
        ready_(chunksAhead, false) {}
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  // Claims, groups and writes chunks until none is left or the run failed.
  void Work() noexcept {
    try {
      std::vector<char> buffer(kFirstAnswerRoom);
      std::string answers;
      Chunk chunk;
      while (Claim(chunk)) {
        const bool fitted = Group(chunk, buffer, answers);
        Deliver(chunk.sequence, answers, fitted);
      }
    } catch (...) {
      Fail();
    }
  }

  // The count of the whole batch, once every thread's Work has returned.
  uint32_t Finish() {
    if (failed_.load()) return 0;
    if (tooLong_) return kLargestCount;
    const uint32_t count = output_.count();
    if (count >= size_) buffer_[size_ - 1] = '\0';
    return count;
  }

 private:
  // Takes the next chunk, waiting while too many are grouped ahead of the first one not yet
  // written; false when no chunk is left or the run failed.
  bool Claim(Chunk& chunk) {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] {
      return failed_.load() || cursor_ == end_ || claimed_ < writtenChunks_ + waiting_.size();
    });
    if (failed_.load() || cursor_ == end_) return false;
    chunk.sequence = claimed_++;
    chunk.begin = cursor_;
    cursor_ = ChunkEnd(cursor_, end_);
    chunk.end = cursor_;
    return true;
  }

  // Groups the chunk's requests into `answers`; false when an answer did not fit.
  bool Group(const Chunk& chunk, std::vector<char>& buffer, std::string& answers) {
    answers.clear();
    bool fitted = true;
    for (const char* at = chunk.begin; at < chunk.end;) {
      const void* found = std::memchr(at, '\0', static_cast<std::size_t>(chunk.end - at));
      if (found != nullptr) {
        fitted = AppendAnswer(state_, at, buffer, answers) && fitted;
        at = static_cast<const char*>(found) + 1;
      } else {  // the batch's last request has no NUL of its own
        const std::string last(at, chunk.end);
        fitted = AppendAnswer(state_, last.c_str(), buffer, answers) && fitted;
        at = chunk.end;
      }
    }
    return fitted;
  }

  // Hands over the chunk's answers (taking them, and giving back an emptied string) and
  // writes every chunk that is now next in order.
  void Deliver(std::size_t sequence, std::string& answers, bool fitted) {
    {
      std::lock_guard lock(mutex_);
      if (!fitted) tooLong_ = true;
      const std::size_t slot = sequence % waiting_.size();
      waiting_[slot].swap(answers);
      ready_[slot] = true;
      for (std::size_t next = writtenChunks_ % waiting_.size(); ready_[next];
           next = writtenChunks_ % waiting_.size()) {
        output_.Write(waiting_[next].data(), waiting_[next].size());
        waiting_[next].clear();
        ready_[next] = false;
        ++writtenChunks_;
      }
    }
    written_.notify_all();
  }

  void Fail() noexcept {
    failed_.store(true);
    try {
      // Taking the lock once orders the flag before any waiter's next look at it.
      std::lock_guard lock(mutex_);
    } catch (...) {
    }
    written_.notify_all();
  }

  const PreparedState* const state_;  // not owned; may be null
  const char* cursor_;                // the first request not yet claimed
  const char* const end_;             // the end of the batch
  char* const buffer_;                // the caller's; not owned
  const uint32_t size_;               // its size
  FixedBufferStream output_;          // over the caller's buffer: what fits, and the count
  std::mutex mutex_;                  // guards everything below, and cursor_ and output_
  std::condition_variable written_;   // signalled when chunks were written or the run failed
  std::vector<std::string> waiting_;  // the answers of chunks grouped ahead, by sequence
  std::vector<bool> ready_;           // whether the slot of waiting_ holds a grouped chunk
  std::size_t claimed_ = 0;           // chunks claimed so far
  std::size_t writtenChunks_ = 0;     // chunks written into output_ so far
  bool tooLong_ = false;              // an answer did not fit into any buffer
  std::atomic<bool> failed_{false};   // a thread could not group its chunk
};

}  // namespace

int32_t BatchThreads(int32_t requested, uint32_t length) {
  const uint32_t byLength = std::max<uint32_t>(1, length / kBytesPerThread);
  const int32_t most =
      static_cast<int32_t>(std::min<uint32_t>(byLength, static_cast<uint32_t>(kMostBatchThreads)));
  return std::clamp(requested, 1, most);
}

uint32_t ProcessBatch(const PreparedState* state, const char* requests, uint32_t length,
                      int32_t threads, char* buffer, uint32_t size) {
  if (buffer == nullptr || size < kSmallestAnswerBuffer) return 0;
  if (requests == nullptr || length == 0) return 0;
  try {
    const int32_t count = BatchThreads(threads, length);
    BatchRun run(state, requests, length, buffer, size,
                 static_cast<std::size_t>(count) * kChunksAheadPerThread);
    {
      // The threads that do start, and this one, group the batch.
      HelperThreads helpers(run, count - 1);
      run.Work();
    }
    return run.Finish();
  } catch (...) {
    return 0;
  }
}

}  // namespace grouper
