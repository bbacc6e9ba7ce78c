/*
 * Guards a mode's own preparation and grouping with one flag. Initialise clears it and sets it
 * again only after InitialiseMode succeeds; until then Process refuses every request. The field
 * lists follow the same path, so a failed preparation leaves them empty.
 */
#include "modes/ModeProcessorBase.h"

#include "records/GroupingError.h"
#include "records/ItemNames.h"

namespace grouper {
namespace {

void Assign(FieldNames& target, std::span<const std::string_view> names) {
  target.assign(names.begin(), names.end());
}

}  // namespace

bool ModeProcessorBase::Initialise(const ReferenceData& data, PrepareStatus& status) {
  initialised_ = false;
  ClearFieldLists();
  // Compared after InitialiseMode to tell whether a failing mode reported a reason itself.
  const std::size_t problemsBefore = status.count();
  const bool found = InitialiseMode(data, status);
  if (!found) {
    // A mode that gives no reason of its own still names itself.
    if (status.count() == problemsBefore) {
      status.Missing("the mode did not find all it needs in the reference data");
    }
    return false;
  }
  FillFieldLists();
  initialised_ = true;
  return true;
}

bool ModeProcessorBase::Process(GroupingRequest& request) const {
  // Cleared before the check, so that a refused request also ends ungrouped.
  request.spell.set_grouped(false);
  if (!initialised_) {
    request.spell.AddError(GroupingError(fields::kPlugin, notInitialised_));
    return false;
  }
  return GroupRequest(request);
}

void ModeProcessorBase::FillFieldLists() {
  Assign(inputSpell_, definition_.fields.inputSpell);
  Assign(inputEpisode_, definition_.fields.inputEpisode);
  Assign(outputSpell_, definition_.fields.outputSpell);
  Assign(outputEpisode_, definition_.fields.outputEpisode);
}

void ModeProcessorBase::ClearFieldLists() {
  inputSpell_.clear();
  inputEpisode_.clear();
  outputSpell_.clear();
  outputEpisode_.clear();
}

}  // namespace grouper
