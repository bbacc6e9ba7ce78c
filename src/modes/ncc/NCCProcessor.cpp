#include "modes/ncc/NCCProcessor.h"

#include "modes/ncc/NCCFields.h"

namespace grouper {

NCCProcessor::NCCProcessor() : PendingModeProcessor(ncc_fields::kDefinition) {}

}  // namespace grouper
