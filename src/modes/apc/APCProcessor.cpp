#include "modes/apc/APCProcessor.h"

#include "modes/apc/APCFields.h"

namespace grouper {

APCProcessor::APCProcessor() : PendingModeProcessor(apc_fields::kDefinition) {}

}  // namespace grouper
