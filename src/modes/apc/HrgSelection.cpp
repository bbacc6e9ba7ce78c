#include "modes/apc/HrgSelection.h"

#include <optional>
#include <string>
#include <string_view>

#include "records/ItemNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

struct HrgCandidate {
  ItemName item;            // where its finding step left it
  std::string_view method;  // the grouping method it stands for
};

// In order of precedence.
constexpr HrgCandidate kCandidates[] = {
    {items::kTraumaHrg, "M"}, {items::kBurnHrg, "B"}, {items::kProcHrg, "P"},
    {items::kExceptHrg, "G"}, {items::kDiagHrg, "D"},
};

// The HRG of a record that failed to group, and its method.
constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kUngroupedMethod = "U";

std::string_view CandidateText(const DataRecord& record, const HrgCandidate& candidate) {
  const std::string* text = record.FindItem(candidate.item);
  return text ? std::string_view(*text) : std::string_view();
}

// One error HRG among the candidates means the record cannot trust any of them.
bool AnyCandidateIsErrorHrg(const DataRecord& record) {
  for (const HrgCandidate& candidate : kCandidates) {
    if (IsErrorHrg(CandidateText(record, candidate))) return true;
  }
  return false;
}

// The first non-empty candidate, in order of precedence.
const HrgCandidate* FirstFoundCandidate(const DataRecord& record) {
  for (const HrgCandidate& candidate : kCandidates) {
    if (!CandidateText(record, candidate).empty()) return &candidate;
  }
  return nullptr;
}

}  // namespace

HrgChoice SelectHrg(DataRecord& record) {
  if (record.errors().empty() && !AnyCandidateIsErrorHrg(record)) {
    if (const HrgCandidate* winner = FirstFoundCandidate(record)) {
      // The winner's own item stays where it is while "HRG" is written.
      record.SetItem(items::kHrg, CandidateText(record, *winner));
      record.SetItem(items::kGroupingMethodFlag, winner->method);
      return HrgChoice::kChosen;
    }
  }
  const std::string* hrg = record.FindItem(items::kHrg);
  if (hrg != nullptr && !hrg->empty()) return HrgChoice::kUnchanged;
  record.SetItem(items::kHrg, kUngroupedHrg);
  record.SetItem(items::kGroupingMethodFlag, kUngroupedMethod);
  return HrgChoice::kFailed;
}

}  // namespace grouper
