#include "modes/nac/NACProcessor.h"

#include "modes/nac/NACFields.h"

namespace grouper {

NACProcessor::NACProcessor() : PendingModeProcessor(nac_fields::kDefinition) {}

}  // namespace grouper
