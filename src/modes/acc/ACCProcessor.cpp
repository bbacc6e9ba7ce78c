#include "modes/acc/ACCProcessor.h"

#include <string>

#include "modes/acc/ACCFields.h"
#include "modes/acc/ACCValidationRules.h"
#include "modes/acc/CriticalCareDays.h"
#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "steps/TriggerLookup.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

// The trigger table of adult critical care, keyed by the unit function.
constexpr std::string_view kAccGrouping = "ACC1";

// The error code of a critical care error HRG that the mode reports on the unit function.
constexpr std::string_view kAccErrors[] = {"UZ13"};
constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kNotInitialised = "ACC Processor has not been initalised";
// A request without critical care periods has none that failed: it succeeds.
constexpr EmptyRequest kEmptyRequest = EmptyRequest::kGrouped;

// The day counts in the order the trigger table's rules read them from "ACCDays".
constexpr std::string_view kDayCounts[] = {items::kBcsd,  items::kAcsd, items::kBrsd, items::kArsd,
                                           items::kRsd,   items::kNsd,  items::kDsd,  items::kLsd,
                                           items::kCcl2d, items::kCcl3d};

// Appends the day counts, as the checks have left them, to "ACCDays"; an absent count
// enters as "" and is not created.
void GatherDayCounts(DataRecord& record) {
  ItemList& days = record.List(items::kACCDays);
  for (std::string_view count : kDayCounts) {
    const std::string* value = record.FindItem(count);
    days.push_back(value == nullptr ? std::string() : *value);
  }
}

}  // namespace

ACCProcessor::ACCProcessor()
    : RecordByRecordMode(acc_fields::kDefinition, kNotInitialised, kEmptyRequest) {}

bool ACCProcessor::InitialiseMode(const ReferenceData& data, PrepareStatus& status) {
  // Nothing of an earlier Initialise survives: its tables may be gone with the last load.
  accTriggers_ = nullptr;
  validator_ = std::make_unique<EpisodeValidator>(data.validationLists());
  // Every check is registered, so that each missing validation list is named.
  bool found = validator_->AddRules(acc_rules::kInputRules, status);
  if (!evaluator_.Prepare(data, status)) found = false;
  const TriggerTable* triggers = RequireTriggerTable(data, kAccGrouping, items::kAccCcuf, status);
  if (!found || triggers == nullptr) return false;
  accTriggers_ = triggers;
  return true;
}

bool ACCProcessor::GroupRecord(DataRecord& record) const {
  // The check's own result shows through the errors it appends.
  TraceStep(record, "RecordCheck");
  validator_->Validate(record);
  TraceStep(record, "DayCounts");
  GatherDayCounts(record);
  TraceStep(record, "AccHrg");
  ChooseHrg(record);
  TraceStep(record, "CriticalCareDays");
  CountCriticalCareDays(record);
  TraceStep(record, "Outcome");
  const bool grouped = record.errors().empty();
  record.set_grouped(grouped);
  if (!grouped) record.SetItem(items::kHrg, kUngroupedHrg);
  return grouped;
}

void ACCProcessor::ChooseHrg(DataRecord& record) const {
  const std::string unitFunction = record.Item(items::kAccCcuf);
  const TriggerLookup found =
      LookUpCode(evaluator_, record, *accTriggers_, unitFunction, Variant::kDgvpAware);
  if (!found.matched()) return;
  // The candidate's HRG is written whatever it is; an error makes it "UZ01Z" afterwards.
  record.SetItem(items::kHrg, found.candidate->result);
  AppendNamedError(record, found.candidate->secondText, kAccErrors,
                   ErrorSubject{items::kAccCcuf, unitFunction, std::nullopt});
}

}  // namespace grouper
