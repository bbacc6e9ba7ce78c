#include "modes/pcc/PCCProcessor.h"

#include "modes/pcc/PCCFields.h"

namespace grouper {

PCCProcessor::PCCProcessor() : PendingModeProcessor(pcc_fields::kDefinition) {}

}  // namespace grouper
