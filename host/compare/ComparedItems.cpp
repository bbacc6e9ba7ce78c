#include "compare/ComparedItems.h"

#include <algorithm>
#include <string_view>

namespace grouper::host {
namespace {

// The outputs that say where a record is counted and paid, in the order rows show them.
constexpr std::string_view kComparedOutputs[] = {"HRG", "GroupingMethodFlag", "UnbundledHRG"};
constexpr std::string_view kHrg = "HRG";

bool Holds(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The compared outputs among `outputs`; all of them when the mode is not described.
std::vector<std::string> ComparedAmong(const std::vector<std::string>* outputs) {
  std::vector<std::string> items;
  for (std::string_view name : kComparedOutputs) {
    if (outputs == nullptr || Holds(*outputs, name)) items.emplace_back(name);
  }
  return items;
}

}  // namespace

ComparedItems::ComparedItems(const ModeSchema* mode)
    : episodeItems_(ComparedAmong(mode != nullptr ? &mode->outputEpisodeFields : nullptr)) {
  showsSpell_ = mode != nullptr && !mode->hideSpellOutput;
  if (showsSpell_) spellItems_ = ComparedAmong(&mode->outputSpellFields);
  matrixOnSpell_ = Holds(spellItems_, kHrg);
  wanted_ = {"Id"};
  for (const auto* list : {&spellItems_, &episodeItems_}) {
    for (const std::string& name : *list) {
      if (!Holds(wanted_, name)) wanted_.push_back(name);
    }
  }
}

}  // namespace grouper::host
