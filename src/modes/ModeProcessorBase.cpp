#include "modes/ModeProcessorBase.h"

namespace grouper {
namespace {

void Assign(FieldNames& target, std::span<const std::string_view> names) {
  target.assign(names.begin(), names.end());
}

}  // namespace

void ModeProcessorBase::FillFieldLists(const ModeFields& fields) {
  Assign(inputSpell_, fields.inputSpell);
  Assign(inputEpisode_, fields.inputEpisode);
  Assign(outputSpell_, fields.outputSpell);
  Assign(outputEpisode_, fields.outputEpisode);
}

void ModeProcessorBase::ClearFieldLists() {
  inputSpell_.clear();
  inputEpisode_.clear();
  outputSpell_.clear();
  outputEpisode_.clear();
}

}  // namespace grouper
