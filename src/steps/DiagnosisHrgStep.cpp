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
  const ItemList& diagnoses = record.List(items::kDiagnosis);
  if (diagnoses.empty()) return StepOutcome::kNotRun;
  const std::string& first = diagnoses.front();

  // The rules of the entry look at the codes after the trigger, so the gate is set first.
  record.SetItem(items::kGateTriggerPos, "0");
  record.SetItem(items::kGateTriggerField, items::kDiagnosis);
  const TriggerLookup found =
      LookUpCode(tables_.evaluator(), record, *tables_->core1Diagnoses, first, Variant::kPlain);
  if (!found.matched()) return found.outcome;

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
