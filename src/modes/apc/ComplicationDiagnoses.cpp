#include "modes/apc/ComplicationDiagnoses.h"

#include <cstddef>
#include <string>

#include "records/ItemNames.h"

namespace grouper {
namespace {

// The length of a diagnosis category; the characters after it refine it.
constexpr std::size_t kCategoryLength = 3;
// The refinement that leaves the category unspecified.
constexpr char kUnspecified = '9';

}  // namespace

bool CountsAsComplication(std::string_view code, std::string_view primary) {
  if (code.size() <= kCategoryLength) return true;
  // A primary diagnosis shorter than a category shares it with no longer code.
  if (primary.size() < kCategoryLength) return true;
  if (code.substr(0, kCategoryLength) != primary.substr(0, kCategoryLength)) return true;
  const bool unspecified = code[kCategoryLength] == kUnspecified;
  return !unspecified && code != primary;
}

void DeriveComplicationDiagnoses(DataRecord& record) {
  // Created before the diagnoses are found, so that no later creation can move them.
  ItemList& complications = record.List(items::kDiagnosisCC);
  const ItemList* diagnoses = record.FindList(items::kDiagnosis);
  if (diagnoses == nullptr || diagnoses->empty()) return;
  const std::string& primary = diagnoses->front();
  complications.reserve(complications.size() + diagnoses->size());
  complications.push_back(primary);
  for (std::size_t at = 1; at < diagnoses->size(); ++at) {
    const std::string& code = (*diagnoses)[at];
    if (CountsAsComplication(code, primary)) complications.push_back(code);
  }
}

}  // namespace grouper
