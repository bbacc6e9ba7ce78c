/*
 * Refuses every request: Process clears the spell's grouped flag, adds one error naming the mode
 * and returns false, while InitialiseMode succeeds without using reference data.
 */
#include "modes/PendingModeProcessor.h"

#include <string>

#include "records/ItemNames.h"

namespace grouper {

bool PendingModeProcessor::InitialiseMode(const ReferenceData& /*data*/,
                                          PrepareStatus& /*status*/) {
  return true;
}

bool PendingModeProcessor::Process(GroupingRequest& request) const {
  request.spell.set_grouped(false);
  request.spell.AddError(GroupingError(
      fields::kPlugin,
      std::string(GetName()) + " grouping is not available in this version of the plug-in"));
  return false;
}

}  // namespace grouper
