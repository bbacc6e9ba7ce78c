/*
 * Runs one request through the processor and replaces a missing processor or an exception with a
 * fixed JSON failure answer.
 */
#include "plugin/GuardedProcess.h"

#include "protocol/FixedBufferStream.h"

namespace grouper {
namespace {

// The answer when grouping itself failed: written without allocating.
constexpr char kFailureResponse[] =
    "{\"Success\":false,\"Errors\":[{\"Field\":\"PLUGIN\",\"Message\":\"Internal grouping "
    "processor error\",\"Value\":\"\",\"Index\":\"\",\"Section\":\"episode\"}],\"Episodes\":[]}";

uint32_t WriteFailureResponse(char* buffer, uint32_t size) {
  FixedBufferStream stream(buffer, size);
  for (const char* c = kFailureResponse; *c != '\0'; ++c) stream.Put(*c);
  return stream.Finish();
}

}  // namespace

uint32_t GuardedProcess(IProcessor* processor, int32_t reserved, const char* request, char* buffer,
                        uint32_t size) {
  // Checked before anything else because the failure path writes into this buffer too; its 149
  // characters fit the smallest size accepted.
  if (buffer == nullptr || size < kSmallestAnswerBuffer) return 0;
  try {
    if (processor != nullptr) return processor->Process(reserved, request, buffer, size);
  } catch (...) {
  }
  // Reached with no processor or after a swallowed exception.
  return WriteFailureResponse(buffer, size);
}

}  // namespace grouper
