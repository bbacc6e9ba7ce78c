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

// `group()`'s answer, or the failure answer when there is nothing to group with (`group`
// is empty) or grouping throws.
template <typename Group>
uint32_t Guarded(bool canGroup, const Group& group, char* buffer, uint32_t size) {
  if (buffer == nullptr || size < kSmallestAnswerBuffer) return 0;
  try {
    if (canGroup) return group();
  } catch (...) {
  }
  return WriteFailureResponse(buffer, size);
}

}  // namespace

uint32_t GuardedProcess(IProcessor* processor, int32_t reserved, const char* request, char* buffer,
                        uint32_t size) {
  return Guarded(
      processor != nullptr, [&] { return processor->Process(reserved, request, buffer, size); },
      buffer, size);
}

uint32_t GuardedProcess(const PreparedState* state, const char* request, char* buffer,
                        uint32_t size) {
  return Guarded(
      state != nullptr, [&] { return state->Process(request, buffer, size); }, buffer, size);
}

}  // namespace grouper
