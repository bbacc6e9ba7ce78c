#include "modes/pcc/PCCProcessor.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "modes/InitialiseSteps.h"
#include "modes/pcc/PCCFields.h"
#include "modes/pcc/PCCValidationRules.h"
#include "records/ItemNames.h"
#include "steps/CareDayDates.h"
#include "steps/UpperCaseCodes.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kNotInitialised = "PCC Processor has not been initalised";

// Extracorporeal support ("13") counts on this many days of a request at most; on later
// days the code is blanked.
constexpr std::string_view kExtracorporealCode = "13";
constexpr int64_t kExtracorporealDays = 7;
// The activity code of a day that has no other.
constexpr std::string_view kNoActivityCode = "99";

// A discharge method of "died" counts on the discharge day only; earlier days say "other".
constexpr std::string_view kDiedMethod = "4";
constexpr std::string_view kNotDischargedMethod = "9";

// The code lists that the checks upper-case.
constexpr std::string_view kUpperCasedLists[] = {items::kDiagnosis, items::kProcedure};

// Blanks "13" once `days` earlier days kept it and counts this day when it keeps one;
// then gives a day without any code left the code "99".
void LimitExtracorporealDays(ItemList& codes, int64_t& days) {
  bool kept = false;
  for (std::string& code : codes) {
    if (code != kExtracorporealCode) continue;
    if (days < kExtracorporealDays) {
      kept = true;
    } else {
      code.clear();
    }
  }
  if (kept) ++days;
  const bool anyLeft = std::any_of(codes.begin(), codes.end(),
                                   [](const std::string& code) { return !code.empty(); });
  if (!anyLeft) codes.emplace_back(kNoActivityCode);
}

// "Died" on a day that is not the discharge day becomes "not discharged".
void CorrectDischargeMethod(DataRecord& day) {
  if (day.Item(items::kDismeth) != kDiedMethod) return;
  const std::string discharged = day.Item(items::kDisdate);
  const std::string today = day.Item(items::kCCDate);
  if (discharged != today) day.SetItem(items::kDismeth, kNotDischargedMethod);
}

}  // namespace

PCCProcessor::PCCProcessor() : ModeProcessorBase(pcc_fields::kDefinition, kNotInitialised) {}

bool PCCProcessor::InitialiseMode(const ReferenceData& data, PrepareStatus& status) {
  validator_ = std::make_unique<EpisodeValidator>(data.validationLists());
  // Every lookup is made, so that each missing piece is named.
  bool found = validator_->AddRules(pcc_rules::kInputRules, status);
  if (!evaluator_.Prepare(data, status)) found = false;
  if (!InitialiseSteps(evaluator_, data, status, hrgStep_)) found = false;
  return found;
}

bool PCCProcessor::GroupRequest(GroupingRequest& request) const {
  // The days are taken in the order the request gives them, never sorted by date; they
  // share the request's counts, so the mode is not grouped record by record. A request
  // without days has none that failed: it succeeds.
  RequestCounts counts;
  bool allGrouped = true;
  for (DataRecord& day : request.episodes) {
    if (!GroupDay(day, counts)) allGrouped = false;
  }
  request.spell.set_grouped(allGrouped);
  return true;
}

bool PCCProcessor::GroupDay(DataRecord& day, RequestCounts& counts) const {
  TraceStep(day, "RecordCheck");
  const bool checked = CheckDay(day);
  TraceStep(day, "ExtracorporealDays");
  LimitExtracorporealDays(day.List(items::kCcac), counts.extracorporealDays);
  TraceStep(day, "DischargeMethod");
  CorrectDischargeMethod(day);
  // A day that failed its checks takes no part in the long-term runs.
  if (checked) {
    TraceStep(day, "PccHrg");
    hrgStep_.Run(day, counts.runs);
  }
  TraceStep(day, "Outcome");
  if (day.errors().empty()) {
    day.set_grouped(true);
    return true;
  }
  day.SetItem(items::kHrg, kUngroupedHrg);
  return false;
}

bool PCCProcessor::CheckDay(DataRecord& day) const {
  const bool datesValid = CheckCareDayDates(day);
  for (std::string_view list : kUpperCasedLists) UpperCaseCodes(day.List(list));
  return validator_->Validate(day) && datesValid;
}

}  // namespace grouper
