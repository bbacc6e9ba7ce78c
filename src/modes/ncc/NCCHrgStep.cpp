#include "modes/ncc/NCCHrgStep.h"

#include <string>
#include <string_view>

#include "records/ItemNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

constexpr std::string_view kHierarchy = "NCCHier";
constexpr std::string_view kActivityGrouping = "NCC1";

// The candidate error codes that become errors on the day's dominant code.
constexpr std::string_view kActivityErrors[] = {"UZ11", "UZ21"};
// Another candidate error code of this prefix is kept on the day as "HRG_ERROR".
constexpr std::string_view kErrorCodePrefix = "UZ";

using Tables = NCCHrgStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::hierarchy, kHierarchy},
    {&Tables::activities, kActivityGrouping, items::kCcac},
};

}  // namespace

bool NCCHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                            PrepareStatus& status) {
  return tables_.Find("the neonatal critical care step", evaluator, kNeeds, data, status);
}

std::optional<std::size_t> NCCHrgStep::FindDominantCode(const ItemList& codes) const {
  std::optional<std::size_t> dominant;
  int64_t bestRank = -1;  // below every rank a code may dominate with, 0 included
  for (std::size_t position = 0; position < codes.size(); ++position) {
    const auto ranked = tables_->hierarchy->find(codes[position]);
    // Only a higher rank wins, so among equal ranks the first stays.
    if (ranked != tables_->hierarchy->end() && ranked->second > bestRank) {
      bestRank = ranked->second;
      dominant = position;
    }
  }
  return dominant;
}

StepOutcome NCCHrgStep::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  const ItemList& codes = record.List(items::kCcac);
  const std::optional<std::size_t> dominant = FindDominantCode(codes);
  if (!dominant) return StepOutcome::kNotRun;
  const std::string code = codes[*dominant];
  const auto position = static_cast<int64_t>(*dominant);

  record.SetItem(items::kDomCC, code);
  record.SetItem(items::kGateTriggerPos, std::to_string(position));
  record.SetItem(items::kGateTriggerField, items::kCcac);
  const TriggerLookup found =
      LookUpCode(tables_.evaluator(), record, *tables_->activities, code, Variant::kDgvpAware);
  if (!found.matched()) return found.outcome;

  const TriggerCandidate& candidate = *found.candidate;
  record.SetItem(items::kHrg, candidate.result);
  if (!candidate.secondText.starts_with(kErrorCodePrefix)) return found.outcome;
  if (!AppendNamedError(record, candidate.secondText, kActivityErrors,
                        ErrorSubject{items::kCcac, code, position})) {
    record.SetItem(items::kHrgError, candidate.secondText);
  }
  return found.outcome;
}

}  // namespace grouper
