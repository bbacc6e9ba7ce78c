#include "refdata/ReferenceData.h"

namespace grouper {

ReferenceData::ReferenceData() = default;
ReferenceData::~ReferenceData() = default;

// Placeholder until the enciphered file reader lands: no file can be read yet.
bool ReferenceData::Load(std::string_view folder) {
  codeTexts_.clear();
  validationLists_.clear();
  lists_.clear();
  rules_.clear();
  triggers_.clear();
  combinations_.clear();
  lastFailure_ = "Cannot open " + std::string(folder) + "ValidationLists.csv.enc";
  return false;
}

const CodeList* ReferenceData::FindList(std::string_view name) const {
  auto found = lists_.find(name);
  return found == lists_.end() ? nullptr : &found->second;
}

const Rule* ReferenceData::FindRule(std::string_view name) const {
  auto found = rules_.find(name);
  return found == rules_.end() ? nullptr : &found->second;
}

const TriggerTable* ReferenceData::FindTriggerTable(std::string_view grouping,
                                                    std::string_view field) const {
  auto group = triggers_.find(grouping);
  if (group == triggers_.end()) return nullptr;
  auto table = group->second.find(field);
  return table == group->second.end() ? nullptr : &table->second;
}

}  // namespace grouper
