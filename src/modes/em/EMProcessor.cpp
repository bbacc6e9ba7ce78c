#include "modes/em/EMProcessor.h"

#include "modes/em/EMFields.h"

namespace grouper {

EMProcessor::EMProcessor() : PendingModeProcessor(em_fields::kDefinition) {}

}  // namespace grouper
