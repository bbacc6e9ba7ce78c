#include "steps/DiagnosisHrgStep.h"

#include <optional>
#include <string>

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/ErrorHrg.h"

namespace grouper {
namespace {

struct DiagnosisError {
  std::string_view code;  // the candidate's second text
  MessageCode message;
};

// The error codes of a diagnosis error HRG that become errors on the first diagnosis.
constexpr DiagnosisError kDiagnosisErrors[] = {
    {"UZ01", MessageCode::kUZ01InvalidPrimaryDiagnosis},
    {"UZ02", MessageCode::kUZ02PoorlyCodedPrimaryDiagnosis},
    {"UZ03", MessageCode::kUZ03DiagnosisConflictsWithAge},
    {"UZ04", MessageCode::kUZ04DiagnosisConflictsWithSite},
    {"UZ15", MessageCode::kUZ15BurnsPrimaryDiagnosis},
};

std::optional<MessageCode> DiagnosisErrorMessage(std::string_view code) {
  for (const DiagnosisError& error : kDiagnosisErrors) {
    if (error.code == code) return error.message;
  }
  return std::nullopt;
}

}  // namespace

bool DiagnosisHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data) {
  evaluator_ = nullptr;
  core1Diagnoses_ = nullptr;
  if (evaluator == nullptr) return false;
  const TriggerTable* table = data.FindTriggerTable(triggers::kCore1, triggers::kIcd);
  if (table == nullptr) return false;
  evaluator_ = evaluator;
  core1Diagnoses_ = table;
  return true;
}

bool DiagnosisHrgStep::Run(DataRecord& record) const {
  if (evaluator_ == nullptr || core1Diagnoses_ == nullptr) return false;
  const ItemList& diagnoses = record.List(items::kDiagnosis);
  if (diagnoses.empty()) return false;
  const std::string first = diagnoses.front();
  const auto entry = core1Diagnoses_->find(first);

  // The rules of the entry look at the codes after the trigger, so the gate is set first.
  record.SetItem(items::kGateTriggerPos, "0");
  record.SetItem(items::kGateTriggerField, items::kDiagnosis);
  if (entry == core1Diagnoses_->end()) return true;
  const auto choice = evaluator_->EvaluateTriggers(record, entry->second, Variant::kPlain);
  if (!choice) return true;

  const TriggerCandidate& candidate = *choice->candidate;
  record.InsertItem(items::kDiagHrg, candidate.result);
  if (IsErrorHrg(candidate.result)) {
    record.SetItem(items::kHrgError, candidate.secondText);
    if (const auto message = DiagnosisErrorMessage(candidate.secondText)) {
      record.AddError(GroupingError(items::kDiagnosis, first, 0, *message, Section::kEpisode));
    }
  }
  return true;
}

}  // namespace grouper
