#include "modes/em/EMProcessor.h"

#include <string>

#include "modes/em/EMFields.h"
#include "modes/em/EMValidationRules.h"
#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "steps/TriggerLookup.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

// Both tables of the mode belong to this grouping.
constexpr std::string_view kEmGrouping = "EM";
// The trigger field of the pair table.
constexpr std::string_view kPairField = "Combination";

// The partner a lone list of investigations or treatments is paired with.
constexpr std::string_view kNoInvestigation = "24";
constexpr std::string_view kNoTreatment = "99";

constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kNotInitialised = "EM Processor has not been initalised";
// A request without attendances has none that failed: it succeeds.
constexpr EmptyRequest kEmptyRequest = EmptyRequest::kGrouped;

// The pair table's key of one investigation and one treatment: "I 01+T 02".
std::string PairKey(std::string_view investigation, std::string_view treatment) {
  std::string key = "I ";
  key.append(investigation).append("+T ").append(treatment);
  return key;
}

// True when `candidate` should replace `current`: there is none yet, or the candidate is
// smaller in byte order. An equal HRG keeps the earlier one.
bool Precedes(std::string_view candidate, std::string_view current) {
  return current.empty() || candidate < current;
}

void AddBlankList(DataRecord& record, std::string_view field) {
  record.AddError(GroupingError(field, "", 0, MessageCode::kBlank, Section::kEpisode));
}

}  // namespace

EMProcessor::EMProcessor()
    : RecordByRecordMode(em_fields::kDefinition, kNotInitialised, kEmptyRequest) {}

bool EMProcessor::InitialiseMode(const ReferenceData& data, PrepareStatus& status) {
  // Nothing of an earlier Initialise survives: its tables may be gone with the last load.
  pairTriggers_ = nullptr;
  patientTriggers_ = nullptr;
  const TriggerTable* pairs = RequireTriggerTable(data, kEmGrouping, kPairField, status);
  bool found = evaluator_.Prepare(data, status);
  // A missing grouping is named once, by the lookup of the pair table.
  const bool groupingFound = data.triggers().find(kEmGrouping) != data.triggers().end();
  const TriggerTable* patients =
      groupingFound ? RequireTriggerTable(data, kEmGrouping, items::kAEPatGroup, status) : nullptr;
  validator_ = std::make_unique<EpisodeValidator>(data.validationLists());
  // Every check is registered, so that each missing validation list is named.
  if (!validator_->AddRules(em_rules::kInputRules, status)) found = false;
  if (!found || pairs == nullptr || patients == nullptr) return false;
  pairTriggers_ = pairs;
  patientTriggers_ = patients;
  return true;
}

bool EMProcessor::GroupRecord(DataRecord& record) const {
  TraceStep(record, "RecordCheck");
  if (CheckRecord(record)) {
    TraceStep(record, "PairSearch");
    SearchPairs(record);
    TraceStep(record, "PatientGroup");
    ApplyPatientGroup(record);
  }
  TraceStep(record, "Outcome");
  const std::string* hrg = record.FindItem(items::kHrg);
  const bool grouped = hrg != nullptr && !hrg->empty() && record.errors().empty();
  record.set_grouped(grouped);
  if (!grouped) record.SetItem(items::kHrg, kUngroupedHrg);
  return grouped;
}

bool EMProcessor::CheckRecord(DataRecord& record) const {
  ItemList& investigations = record.List(items::kInvest);
  ItemList& treatments = record.List(items::kTreat);
  if (investigations.empty() && treatments.empty()) {
    AddBlankList(record, items::kInvest);
    AddBlankList(record, items::kTreat);
  }
  if (investigations.empty() && !treatments.empty()) {
    investigations.emplace_back(kNoInvestigation);
  }
  if (!investigations.empty() && treatments.empty()) treatments.emplace_back(kNoTreatment);
  return validator_->Validate(record);
}

void EMProcessor::SearchPairs(DataRecord& record) const {
  // A host's own "HRG" competes like a winner of an earlier pair.
  record.Item(items::kHrg);
  // Copies: the rules may add items to the record while the lists are walked.
  const ItemList investigations = record.List(items::kInvest);
  const ItemList treatments = record.List(items::kTreat);
  for (const std::string& investigation : investigations) {
    for (const std::string& treatment : treatments) {
      const TriggerLookup found = LookUpCode(evaluator_, record, *pairTriggers_,
                                             PairKey(investigation, treatment), Variant::kPlain);
      // The winner so far is in the record, where the rules of later pairs can read it.
      if (found.matched() && Precedes(found.candidate->result, record.Item(items::kHrg))) {
        TraceDecision(record, [&] {
          return "the pair " + PairKey(investigation, treatment) + " gives " +
                 found.candidate->result + ", the first in byte order so far";
        });
        record.SetItem(items::kHrg, found.candidate->result);
      }
    }
  }
}

void EMProcessor::ApplyPatientGroup(DataRecord& record) const {
  if (!record.errors().empty() || record.Item(items::kHrg).empty()) return;
  const std::string patientGroup = record.Item(items::kAEPatGroup);
  const TriggerLookup found =
      LookUpCode(evaluator_, record, *patientTriggers_, patientGroup, Variant::kPlain);
  // "UZ01Z" from the patient group never takes the place of an HRG the pairs found.
  if (found.matched() && found.candidate->result != kUngroupedHrg) {
    record.SetItem(items::kHrg, found.candidate->result);
  }
}

}  // namespace grouper
