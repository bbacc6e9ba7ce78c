#include "modes/nrd/RenalProcessor.h"

#include <string>

#include "modes/nrd/RenalFields.h"
#include "modes/nrd/RenalValidationRules.h"
#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "steps/TriggerLookup.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

// The trigger table of renal activity, keyed by the record's modality.
constexpr std::string_view kRenalGrouping = "Renal";

// The error code of a renal error HRG that the mode reports on the modality.
constexpr std::string_view kRenalErrors[] = {"UZ14"};
constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kNotInitialised = "Renal Processor has not been initalised";
// A request without renal records has grouped nothing: unlike the critical care and
// emergency modes, it does not succeed ("Success":false, no error).
constexpr EmptyRequest kEmptyRequest = EmptyRequest::kUngrouped;

// The blood-borne virus markers: upper-cased before the checks, in this order.
constexpr ItemName kVirusMarkers[] = {items::kHbv, items::kHcv, items::kHiv};
// The order in which the markers are gathered into "RenalBBV".
constexpr ItemName kVirusListOrder[] = {items::kHcv, items::kHbv, items::kHiv};

// ASCII upper-casing: the same on every host, whatever locale the host process runs in.
void UpperCaseAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

RenalProcessor::RenalProcessor()
    : RecordByRecordMode(nrd_fields::kDefinition, kNotInitialised, kEmptyRequest) {}

bool RenalProcessor::InitialiseMode(const ReferenceData& data, PrepareStatus& status) {
  // Nothing of an earlier Initialise survives: its tables may be gone with the last load.
  renalTriggers_ = nullptr;
  validator_ = std::make_unique<EpisodeValidator>(data.validationLists());
  // Every check is registered, so that each missing validation list is named.
  bool found = validator_->AddRules(nrd_rules::kInputRules, status);
  if (!evaluator_.Prepare(data, status)) found = false;
  const TriggerTable* triggers =
      RequireTriggerTable(data, kRenalGrouping, items::kRenalMod, status);
  if (!found || triggers == nullptr) return false;
  renalTriggers_ = triggers;
  return true;
}

bool RenalProcessor::GroupRecord(DataRecord& record) const {
  TraceStep(record, "RecordCheck");
  record.set_grouped(CheckRecord(record));
  TraceStep(record, "VirusMarkers");
  ItemList& viruses = record.List(items::kRenalBbv);
  viruses.reserve(viruses.size() + std::size(kVirusListOrder));
  for (const ItemName marker : kVirusListOrder) viruses.push_back(record.Item(marker));
  TraceStep(record, "RenalHrg");
  ChooseHrg(record);
  TraceStep(record, "Outcome");
  if (record.grouped()) return true;
  record.SetItem(items::kHrg, kUngroupedHrg);
  return false;
}

bool RenalProcessor::CheckRecord(DataRecord& record) const {
  // Item() creates the optional items as "" when absent, so the rules always see them.
  record.Item(items::kRenalAccess);
  for (const ItemName marker : kVirusMarkers) UpperCaseAscii(record.Item(marker));
  return validator_->Validate(record);
}

void RenalProcessor::ChooseHrg(DataRecord& record) const {
  const std::string modality = record.Item(items::kRenalMod);
  const TriggerLookup found =
      LookUpCode(evaluator_, record, *renalTriggers_, modality, Variant::kPlain);
  if (!found.matched()) return;
  const TriggerCandidate& candidate = *found.candidate;
  if (found.outcome == StepOutcome::kMatched) {
    // A record that failed its checks keeps "UZ01Z" whatever the table says.
    if (record.grouped()) record.SetItem(items::kHrg, candidate.result);
    return;
  }
  if (AppendNamedError(record, candidate.secondText, kRenalErrors,
                       ErrorSubject{items::kRenalMod, modality, std::nullopt})) {
    record.set_grouped(false);
  }
}

}  // namespace grouper
