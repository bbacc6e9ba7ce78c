#include "modes/acc/ACCProcessor.h"

#include "modes/acc/ACCFields.h"

namespace grouper {

ACCProcessor::ACCProcessor() : PendingModeProcessor(acc_fields::kDefinition) {}

}  // namespace grouper
