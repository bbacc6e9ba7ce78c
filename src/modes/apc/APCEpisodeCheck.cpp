/*
 * Gathers the blank checks and the validator's rules into one result, without stopping at the
 * first failure.
 */
#include "modes/apc/APCEpisodeCheck.h"

#include "records/ItemNames.h"
#include "steps/UpperCaseCodes.h"

namespace grouper {
namespace {

bool HasId(const DataRecord& episode) {
  const std::string* id = episode.FindItem(items::kId);
  return id != nullptr && !id->empty();
}

}  // namespace

bool CheckAPCEpisode(DataRecord& episode, const EpisodeValidator& validator) {
  bool passed = true;
  if (!HasId(episode)) {
    episode.AddError(GroupingError(items::kId, "", MessageCode::kBlank, Section::kEpisode));
    passed = false;
  }
  ItemList& diagnoses = episode.List(items::kDiagnosis);
  if (diagnoses.empty() || diagnoses.front().empty()) {
    episode.AddError(
        GroupingError(items::kDiagnosis, "", 0, MessageCode::kBlank, Section::kEpisode));
    passed = false;
  } else {
    UpperCaseCodes(diagnoses);
  }
  UpperCaseCodes(episode.List(items::kProcedure));
  // Validate stands first in the condition so that the rules run even when a blank check has
  // failed, and it sees codes already in upper case.
  return validator.Validate(episode) && passed;
}

}  // namespace grouper
