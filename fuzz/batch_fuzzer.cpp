// Feeds arbitrary bytes to the plug-in's batch export as a batch of NUL-ended requests,
// with every mode prepared on the sample data: the first byte chooses the thread count
// (its value modulo 9, so 0 and the bounds are reached too) and the second the size of the
// first buffer (256 bytes and up, so that answers are often cut). A cut batch is repeated
// with a buffer of the count it named plus one, which must then hold every answer; each
// answer of a request must equal CS_Process's answer to the same request.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzMain.h"
#include "plugin/PluginExports.h"
#include "protocol/WholeAnswer.h"

namespace {

bool PrepareOnce() {
  static const bool prepared = CS_Prepare(GROUPER_FUZZ_DATA_DIR "/");
  return prepared;
}

// CS_Process's whole answer to `request`, read as the host reads it.
std::string_view ProcessOne(const std::string& request, std::vector<char>& buffer) {
  return grouper::WholeAnswer(buffer, [&](char* into, uint32_t size) {
    return CS_Process(0, request.c_str(), into, size);
  });
}

// The requests of a batch: the texts ended by NULs, and what follows the last NUL.
std::vector<std::string> SplitRequests(std::string_view batch) {
  std::vector<std::string> requests;
  std::size_t start = 0;
  for (std::size_t at = batch.find('\0'); at != std::string_view::npos;
       at = batch.find('\0', start)) {
    requests.emplace_back(batch.substr(start, at - start));
    start = at + 1;
  }
  if (start < batch.size()) requests.emplace_back(batch.substr(start));
  return requests;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!PrepareOnce()) std::abort();  // the sample data must load: a fuzz run without it is void
  if (size < 2 || size > UINT32_MAX) return 0;
  const int32_t threads = data[0] % 9;
  const uint32_t firstSize = 256 + static_cast<uint32_t>(data[1]) * 64;
  const std::string_view batch(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::vector<char> buffer(firstSize);
  uint32_t count = CS_ProcessBatch(batch.data(), static_cast<uint32_t>(batch.size()), threads,
                                   buffer.data(), firstSize);
  if (count >= firstSize) {
    if (count == UINT32_MAX) return 0;
    buffer.resize(static_cast<std::size_t>(count) + 1);
    count = CS_ProcessBatch(batch.data(), static_cast<uint32_t>(batch.size()), threads,
                            buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (count >= buffer.size()) std::abort();  // the repeat must hold every answer
  }
  if (batch.empty()) return 0;
  // Every answer, in request order, as CS_Process gives it.
  const std::vector<std::string> requests = SplitRequests(batch);
  std::string_view answers(buffer.data(), count);
  std::vector<char> single(4096);
  for (const std::string& request : requests) {
    const std::size_t end = answers.find('\0');
    if (end == std::string_view::npos) std::abort();
    if (answers.substr(0, end) != ProcessOne(request, single)) std::abort();
    answers.remove_prefix(end + 1);
  }
  if (!answers.empty()) std::abort();
  return 0;
}
