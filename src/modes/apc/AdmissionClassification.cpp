#include "modes/apc/AdmissionClassification.h"

#include <cstdint>
#include <limits>
#include <string>

#include "records/ItemNames.h"
#include "records/NumberText.h"

namespace grouper {
namespace {

constexpr int64_t kOldestChild = 18;

// The admission type of an elective admission by its patient classification, compared
// whole.
struct ElectiveType {
  std::string_view classification;
  std::string_view admissionType;
};
constexpr ElectiveType kElectiveTypes[] = {
    {"1", "ELE"},
    {"2", "DAY"},
    {"3", "REG"},
    {"4", "REG"},
};

constexpr char kElectiveMethod = '1';   // admission methods 11, 12, 13, ...
constexpr char kEmergencyMethod = '2';  // admission methods 21, 22, ...
constexpr std::string_view kOrdinaryAdmission = "1";

// The text of a present, non-empty single item; null otherwise.
const std::string* NonEmptyItem(const DataRecord& record, ItemName name) {
  const std::string* text = record.FindItem(name);
  return text != nullptr && !text->empty() ? text : nullptr;
}

// The admission type, or nullopt for an elective admission of another classification.
std::optional<std::string_view> AdmissionTypeOf(std::string_view classification,
                                                std::string_view method) {
  if (method.front() != kElectiveMethod) return "NON";
  for (const ElectiveType& type : kElectiveTypes) {
    if (type.classification == classification) return type.admissionType;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> AgeBandOf(std::string_view age) {
  const std::optional<int64_t> years = ReadStrictInteger(age);
  if (!years || *years < std::numeric_limits<int32_t>::min() ||
      *years > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return *years > kOldestChild ? "Adult" : "Child";
}

void DeriveAdmissionClassification(DataRecord& result) {
  if (const std::string* age = NonEmptyItem(result, items::kPSSAge)) {
    if (const auto band = AgeBandOf(*age)) result.SetItem(items::kAgeType, *band);
  }

  const std::string* classification = NonEmptyItem(result, items::kPssclasspat);
  const std::string* method = NonEmptyItem(result, items::kAdmimeth);
  if (classification == nullptr || method == nullptr) return;
  // Views: writing other items of the record leaves these texts where they are.
  const std::string_view classificationText = *classification;
  const std::string_view methodText = *method;

  if (const auto type = AdmissionTypeOf(classificationText, methodText)) {
    result.SetItem(items::kAdmiType, *type);
  }
  const bool emergency =
      classificationText == kOrdinaryAdmission && methodText.front() == kEmergencyMethod;
  result.SetItem(items::kAdmiTypeNE, emergency ? "EMR" : "");
}

}  // namespace grouper
