#include "modes/nac/NACProcessor.h"

#include <string>
#include <string_view>

#include "modes/InitialiseSteps.h"
#include "modes/nac/NACFields.h"
#include "modes/nac/NACValidationRules.h"
#include "records/ItemNames.h"
#include "steps/UpperCaseCodes.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kUngroupedMethod = "U";
constexpr std::string_view kNotInitialised = "NAC Processor has not been initalised";
// A request without attendances has grouped nothing: unlike the critical care and
// emergency modes, it does not succeed ("Success":false, no error).
constexpr EmptyRequest kEmptyRequest = EmptyRequest::kUngrouped;
// An attendance lasts no time.
constexpr std::string_view kAttendanceDuration = "0";

}  // namespace

NACProcessor::NACProcessor()
    : RecordByRecordMode(nac_fields::kDefinition, kNotInitialised, kEmptyRequest) {}

bool NACProcessor::InitialiseMode(const ReferenceData& data, PrepareStatus& status) {
  validator_ = std::make_unique<EpisodeValidator>(data.validationLists());
  // Every lookup is made, so that each missing piece is named.
  bool found = validator_->AddRules(nac_rules::kInputRules, status);
  if (!evaluator_.Prepare(data, status)) found = false;
  if (!InitialiseSteps(evaluator_, data, status, codeDelete_, unbundled_, palliative_,
                       procedureHrg_, selection_, alternative_)) {
    found = false;
  }
  return found;
}

bool NACProcessor::GroupRecord(DataRecord& attendance) const {
  attendance.set_grouped(false);
  TraceStep(attendance, "RecordCheck");
  const bool checked = CheckAttendance(attendance);
  // The procedures as received, replacing any list of that name the host sent.
  ItemList received = attendance.List(items::kProcedure);
  attendance.List(items::kProcedureOld) = std::move(received);
  attendance.SetItem(items::kEpiDur, kAttendanceDuration);

  TraceStep(attendance, "CodeDeleteLogic");
  codeDelete_.Run(attendance);
  TraceStep(attendance, "UnbundledHrg");
  const bool unbundledAllows = UnbundledAllowsGrouping(unbundled_.Run(attendance));
  TraceStep(attendance, "PalliativeCare");
  palliative_.Run(attendance);
  TraceStep(attendance, "ProcedureHrg");
  procedureHrg_.Run(attendance);
  TraceStep(attendance, "HrgSelection");
  selection_.Run(attendance);
  TraceStep(attendance, "AlternativeHrg");
  alternative_.Run(attendance);
  TraceStep(attendance, "Outcome");

  bool grouped = true;
  if (!unbundledAllows || !checked) {
    attendance.SetItem(items::kHrg, kUngroupedHrg);
    attendance.SetItem(items::kGroupingMethodFlag, kUngroupedMethod);
    grouped = false;
  }
  const std::string* hrg = attendance.FindItem(items::kHrg);
  if (hrg != nullptr && *hrg == kUngroupedHrg) attendance.SetItem(items::kAltHrg, "");
  // An unbundled "UZ01Z" without an error leaves the attendance itself grouped, while the
  // request does not succeed.
  if (attendance.errors().empty()) {
    attendance.set_grouped(true);
  } else {
    grouped = false;
  }
  return grouped;
}

bool NACProcessor::CheckAttendance(DataRecord& attendance) const {
  attendance.List(items::kDiagnosis);
  attendance.List(items::kDiagnosisCC);
  // Before the validation, so that "x622" is checked, and matched by the later steps, as "X622".
  UpperCaseCodes(attendance.List(items::kProcedure));
  return validator_->Validate(attendance);
}

}  // namespace grouper
