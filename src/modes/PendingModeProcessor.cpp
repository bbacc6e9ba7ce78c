#include "modes/PendingModeProcessor.h"

#include <string>

#include "records/ItemNames.h"

namespace grouper {

bool PendingModeProcessor::Initialise(const ReferenceData& /*data*/) {
  FillFieldLists(fields_);
  return true;
}

bool PendingModeProcessor::Process(GroupingRequest& request) const {
  request.spell.set_grouped(false);
  request.spell.AddError(GroupingError(
      items::kPluginField,
      std::string(GetName()) + " grouping is not available in this version of the plug-in"));
  return false;
}

}  // namespace grouper
