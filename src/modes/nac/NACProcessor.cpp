/*
 * Takes each outpatient attendance through a fixed chain of steps that pass their results on as
 * items of the record, then settles whether it counts as grouped. Initialise hands one shared
 * evaluator to all steps before any record is processed. The chain runs to its end even for a
 * record that failed its checks, and the outcome part afterwards overrides what the steps chose.
 */
#include "modes/nac/NACProcessor.h"

#include <string>
#include <string_view>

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
// An attendance lasts no time.
constexpr std::string_view kAttendanceDuration = "0";

}  // namespace

NACProcessor::NACProcessor() : ModeProcessorBase(nac_fields::kDefinition) {}

bool NACProcessor::InitialiseMode(const ReferenceData& data, PrepareStatus& status) {
  validator_ = std::make_unique<EpisodeValidator>(data.validationLists());
  // Every lookup is made, so that each missing piece is named.
  bool found = validator_->AddRules(nac_rules::kInputRules, status);
  if (!evaluator_.Prepare(data, status)) found = false;
  // The steps are handed the address of this object's own evaluator. Those that forbid copying
  // also keep the processor from being copied, which would leave such an address pointing into the
  // old object.
  if (!codeDelete_.Initialise(&evaluator_, data, status)) found = false;
  if (!unbundled_.Initialise(&evaluator_, data, status)) found = false;
  if (!palliative_.Initialise(&evaluator_, data, status)) found = false;
  if (!procedureHrg_.Initialise(&evaluator_, data, status)) found = false;
  if (!selection_.Initialise(&evaluator_, data, status)) found = false;
  if (!alternative_.Initialise(&evaluator_, data, status)) found = false;
  return found;
}

bool NACProcessor::Process(GroupingRequest& request) const {
  request.spell.set_grouped(false);
  if (!initialised()) {
    request.spell.AddError(GroupingError(fields::kPlugin, kNotInitialised));
    return false;
  }
  // A request without attendances succeeds, but its spell stays ungrouped.
  if (request.episodes.empty()) return true;
  bool allGrouped = true;
  for (DataRecord& attendance : request.episodes) {
    // A failed attendance does not stop the loop; the later ones are still grouped.
    if (!GroupAttendance(attendance)) allGrouped = false;
  }
  request.spell.set_grouped(allGrouped);
  return true;
}

bool NACProcessor::GroupAttendance(DataRecord& attendance) const {
  attendance.set_grouped(false);
  TraceStep(attendance, "RecordCheck");
  const bool checked = CheckAttendance(attendance);
  // The procedures as received, replacing any list of that name the host sent.
  ItemList received = attendance.List(items::kProcedure);
  // Must follow the checks, which upper-case the codes, and precede the code-delete logic, which
  // may blank some. The alternative HRG step later restores the procedures from this list.
  attendance.List(items::kProcedureOld) = std::move(received);
  attendance.SetItem(items::kEpiDur, kAttendanceDuration);

  TraceStep(attendance, "CodeDeleteLogic");
  codeDelete_.Run(attendance);
  TraceStep(attendance, "UnbundledHrg");
  // Kept until all steps have run, because the HRG selection would overwrite an HRG set here.
  const bool unbundledAllows = UnbundledAllowsGrouping(unbundled_.Run(attendance));
  TraceStep(attendance, "PalliativeCare");
  palliative_.Run(attendance);
  TraceStep(attendance, "ProcedureHrg");
  procedureHrg_.Run(attendance);
  TraceStep(attendance, "HrgSelection");
  // Has to run before the alternative HRG step, which puts blanked codes back into the list that
  // the selection reads.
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
  // Covers both the "UZ01Z" set just above and one the selection chose itself, so an ungrouped HRG
  // is not accompanied by an alternative.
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
