#include "modes/apc/APCEpisodeCheck.h"

#include "records/ItemNames.h"

namespace grouper {
namespace {

// ASCII upper-casing: the same on every host, whatever locale the host process runs in.
void UpperCaseAscii(ItemList& codes) {
  for (std::string& code : codes) {
    for (char& c : code) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
}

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
    UpperCaseAscii(diagnoses);
  }
  UpperCaseAscii(episode.List(items::kProcedure));
  return validator.Validate(episode) && passed;
}

}  // namespace grouper
