#include "steps/ProcedureHrgStep.h"

#include <algorithm>
#include <string>

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/PositionText.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// The error codes of a procedure candidate that become errors on the dominant procedure.
constexpr std::string_view kProcedureErrors[] = {"UZ05", "UZ06"};

}  // namespace

std::optional<DominantProcedure> FindDominantProcedure(const ItemList& procedures,
                                                       const CodeList& hierarchy) {
  std::optional<DominantProcedure> dominant;
  int32_t bestRank = -1;
  // The codes a few places ahead are fetched while the current one is looked up. Most
  // coded procedures have a rank, so the lookups pass the list's filter over.
  constexpr std::size_t kAhead = 8;
  for (std::size_t position = 0; position < std::min(kAhead, procedures.size()); ++position) {
    hierarchy.PrefetchHeld(procedures[position]);
  }
  for (std::size_t position = 0; position < procedures.size(); ++position) {
    if (position + kAhead < procedures.size())
      hierarchy.PrefetchHeld(procedures[position + kAhead]);
    const std::optional<int32_t> ranked = hierarchy.HeldValue(procedures[position]);
    // Only a higher rank wins, so among equal ranks the first stays.
    if (ranked && *ranked > bestRank) {
      bestRank = *ranked;
      dominant = DominantProcedure{position, bestRank};
    }
  }
  return dominant;
}

namespace {

using Tables = ProcedureHrgStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::core1Procedures, triggers::kCore1, triggers::kOpcs},
    {&Tables::procHier, lists::kProcHier},
};

}  // namespace

bool ProcedureHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                  PrepareStatus& status) {
  return tables_.Find("the procedure step", evaluator, kNeeds, data, status);
}

StepOutcome ProcedureHrgStep::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  const ItemList& procedures = record.List(items::kProcedure);
  const auto dominant = FindDominantProcedure(procedures, *tables_->procHier);
  if (!dominant) return StepOutcome::kNotRun;
  const std::string& code = procedures[dominant->position];
  const auto position = static_cast<int64_t>(dominant->position);

  // The rules of the entry refer to the dominant procedure and the codes after it.
  record.SetItem(items::kDgvp, code);
  record.SetItem(items::kGateTriggerPos, PositionText(dominant->position).view());
  record.SetItem(items::kGateTriggerField, items::kProcedure);
  const TriggerLookup found =
      LookUpCode(tables_.evaluator(), record, *tables_->core1Procedures, code, Variant::kDgvpAware);
  if (!found.matched()) return found.outcome;

  const TriggerCandidate& candidate = *found.candidate;
  record.SetItem(items::kProcHrg, candidate.result);
  // A candidate may name a procedure error even with an HRG that is not an error HRG.
  AppendNamedError(record, candidate.secondText, kProcedureErrors,
                   ErrorSubject{items::kProcedure, code, position});
  return found.outcome;
}

}  // namespace grouper
