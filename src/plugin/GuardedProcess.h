// One request grouped the way the CS_Process export answers it: the processor's (or the
// prepared state's) answer, or, when there is none or grouping threw (for example, memory
// ran out), a well-formed answer that says so. Shared by CS_Process and the batch export,
// so that both answer alike.
#ifndef GROUPER_PLUGIN_GUARDEDPROCESS_H_
#define GROUPER_PLUGIN_GUARDEDPROCESS_H_

#include <cstdint>

#include "plugin/IProcessor.h"
#include "plugin/PreparedState.h"

namespace grouper {

// The smallest answer buffer that grouping writes into; below it the count is 0.
inline constexpr uint32_t kSmallestAnswerBuffer = 256;

// Groups `request` with `processor` (null when it could not be constructed) into the buffer,
// with the buffer contract of CS_Process. Never throws.
uint32_t GuardedProcess(IProcessor* processor, int32_t reserved, const char* request, char* buffer,
                        uint32_t size);
// The same with a prepared state that the caller holds (null: none).
uint32_t GuardedProcess(const PreparedState* state, const char* request, char* buffer,
                        uint32_t size);

}  // namespace grouper

#endif  // GROUPER_PLUGIN_GUARDEDPROCESS_H_
