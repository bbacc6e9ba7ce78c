#include "modes/ncc/NCCProcessor.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "modes/InitialiseSteps.h"
#include "modes/ncc/NCCFields.h"
#include "modes/ncc/NCCValidationRules.h"
#include "modes/ncc/WeightBand.h"
#include "records/ItemNames.h"
#include "records/NumberText.h"
#include "steps/CareDayDates.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kUngroupedMethod = "U";
constexpr std::string_view kNotInitialised = "NCC Processor has not been initalised";

// The codes that complete a day's activity, appended in this order: "99" to a day that
// came without codes, "09" for a baby born early or small, "01" for a death on the day or
// special care with a carer ("03") on a unit of function "13".
constexpr std::string_view kNoActivityCode = "99";
constexpr std::string_view kImmaturityCode = "09";
constexpr std::string_view kIntensiveCode = "01";
constexpr std::string_view kCarerCode = "03";
constexpr std::string_view kCarerUnit = "13";
constexpr std::string_view kDiedMethod = "4";
constexpr std::string_view kLowWeightBand = "0001_2000";

// Gestation in weeks below which a baby counts as immature at any age, and the gestations
// at which it does so only below an age in days.
constexpr int64_t kImmatureGestation = 34;
struct ImmatureUntil {
  int64_t gestation;
  int64_t ageBelow;
};
constexpr ImmatureUntil kImmatureUntil[] = {{34, 8}, {35, 3}};
// Below this age in days a baby of the low weight band counts as immature too.
constexpr int64_t kLowWeightAgeBelow = 3;

bool IsImmature(int64_t gestation, int64_t age, bool lowWeight) {
  if (gestation < kImmatureGestation) return true;
  for (const ImmatureUntil& until : kImmatureUntil) {
    if (gestation == until.gestation && age < until.ageBelow) return true;
  }
  return lowWeight && age < kLowWeightAgeBelow;
}

// The weight band, derived from "PerWt" when it is present; a band the host sent stays.
void InsertWeightBand(DataRecord& day) {
  const std::string* weight = day.FindItem(items::kPerWt);
  if (weight == nullptr) return;
  const std::string band = WeightBand(*weight);
  day.InsertItem(items::kPerWtBand, band);
}

bool NeedsIntensiveCode(DataRecord& day) {
  const std::string today = day.Item(items::kCCDate);
  const std::string discharged = day.Item(items::kDisdate);
  const bool diedToday = today == discharged && day.Item(items::kDismeth) == kDiedMethod;
  if (diedToday) return true;
  if (day.Item(items::kNccCcuf) != kCarerUnit) return false;
  const ItemList& codes = day.List(items::kCcac);
  return std::find(codes.begin(), codes.end(), kCarerCode) != codes.end();
}

void CompleteActivityCodes(DataRecord& day) {
  const int64_t age = ReadLenientInteger(day.Item(items::kAgeDays));
  const int64_t gestation = ReadLenientInteger(day.Item(items::kGestLen));
  const bool lowWeight = day.Item(items::kPerWtBand) == kLowWeightBand;
  const bool noCodes = day.List(items::kCcac).empty();
  const bool immature = IsImmature(gestation, age, lowWeight);
  const bool intensive = NeedsIntensiveCode(day);
  ItemList& codes = day.List(items::kCcac);
  if (noCodes) codes.emplace_back(kNoActivityCode);
  if (immature) codes.emplace_back(kImmaturityCode);
  if (intensive) codes.emplace_back(kIntensiveCode);
}

}  // namespace

NCCProcessor::NCCProcessor() : ModeProcessorBase(ncc_fields::kDefinition, kNotInitialised) {}

bool NCCProcessor::InitialiseMode(const ReferenceData& data, PrepareStatus& status) {
  validator_ = std::make_unique<EpisodeValidator>(data.validationLists());
  // Every lookup is made, so that each missing piece is named.
  bool found = validator_->AddRules(ncc_rules::kInputRules, status);
  if (!evaluator_.Prepare(data, status)) found = false;
  if (!InitialiseSteps(evaluator_, data, status, hrgStep_)) found = false;
  return found;
}

bool NCCProcessor::GroupRequest(GroupingRequest& request) const {
  for (DataRecord& day : request.episodes) GroupDay(day);
  // Each day is grouped on its own data; its errors show on the day, not on the request,
  // so a request without days succeeds.
  request.spell.set_grouped(request.spell.errors().empty());
  return true;
}

void NCCProcessor::GroupDay(DataRecord& day) const {
  TraceStep(day, "WeightBand");
  InsertWeightBand(day);
  day.List(items::kCcac);
  TraceStep(day, "RecordCheck");
  if (CheckDay(day)) {
    TraceStep(day, "ActivityCodes");
    CompleteActivityCodes(day);
    TraceStep(day, "NccHrg");
    hrgStep_.Run(day);
  }
  TraceStep(day, "Outcome");
  if (day.errors().empty()) {
    day.set_grouped(true);
    return;
  }
  day.SetItem(items::kHrg, kUngroupedHrg);
  day.SetItem(items::kGroupingMethodFlag, kUngroupedMethod);
}

bool NCCProcessor::CheckDay(DataRecord& day) const {
  const bool datesValid = CheckCareDayDates(day);
  return validator_->Validate(day) && datesValid;
}

}  // namespace grouper
