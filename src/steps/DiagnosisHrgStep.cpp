#include "steps/DiagnosisHrgStep.h"

#include <string>

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// The error codes of a diagnosis error HRG that become errors on the first diagnosis.
constexpr std::string_view kDiagnosisErrors[] = {"UZ01", "UZ02", "UZ03", "UZ04", "UZ15"};

using Tables = DiagnosisHrgStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::core1Diagnoses, triggers::kCore1, triggers::kIcd},
};

}  // namespace

bool DiagnosisHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                  PrepareStatus& status) {
  return tables_.Find("the diagnosis step", evaluator, kNeeds, data, status);
}

StepOutcome DiagnosisHrgStep::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  const TriggerLookup found =
      LookUpFirstDiagnosis(tables_.evaluator(), record, *tables_->core1Diagnoses);
  if (!found.matched()) return found.outcome;
  // A reference into the list, which the rules leave in place.
  const std::string& first = record.List(items::kDiagnosis).front();

  const TriggerCandidate& candidate = *found.candidate;
  record.InsertItem(items::kDiagHrg, candidate.result);
  if (found.outcome == StepOutcome::kErrorHrg) {
    record.SetItem(items::kHrgError, candidate.secondText);
    AppendNamedError(record, candidate.secondText, kDiagnosisErrors,
                     ErrorSubject{items::kDiagnosis, first, 0});
  }
  return found.outcome;
}

}  // namespace grouper
