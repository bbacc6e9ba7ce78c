#include "steps/PalliativeCareStep.h"

#include <string>

#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "steps/DayCountSuffix.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// The fallback table's field and the one entry of it that is used: palliative care
// given under any other specialty.
constexpr std::string_view kFallbackField = "SPC";
constexpr std::string_view kFallbackEntry = "SPC3";
// The HRG that says a record has no palliative care HRG.
constexpr std::string_view kNoPalliativeHrg = "UZ99";

}  // namespace

bool PalliativeCareStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                    PrepareStatus& status) {
  evaluator_ = nullptr;
  specialty_ = nullptr;
  fallback_ = nullptr;
  fallbackEntry_ = nullptr;
  fallbackScreen_ = TriggerScreen();
  if (!RequireEvaluator(evaluator, "the palliative care step", status)) return false;
  const TriggerTable* specialty =
      RequireTriggerTable(data, setup_.specialtyTable, items::kTretspef, status);
  const TriggerTable* fallback = nullptr;
  if (setup_.fallbackTable) {
    fallback = RequireTriggerTable(data, *setup_.fallbackTable, kFallbackField, status);
    if (fallback == nullptr) return false;
  }
  if (specialty == nullptr) return false;
  evaluator_ = evaluator;
  specialty_ = specialty;
  fallback_ = fallback;
  if (fallback != nullptr) {
    const auto entry = fallback->find(kFallbackEntry);
    if (entry != fallback->end()) {
      fallbackEntry_ = &entry->second;
      fallbackScreen_ = TriggerScreen(entry->second);
    }
  }
  return true;
}

StepOutcome PalliativeCareStep::Run(DataRecord& record) const {
  if (evaluator_ == nullptr || specialty_ == nullptr) return StepOutcome::kNotRun;
  const std::string& specialty = record.Item(items::kTretspef);
  TriggerLookup found = LookUpCode(*evaluator_, record, *specialty_, specialty, Variant::kPlain);
  if (!found.matched() && fallback_ != nullptr) {
    // The entry found once is evaluated as the lookup would; without one, the lookup
    // itself reports that the table has none.
    found =
        fallbackEntry_ != nullptr
            ? EvaluateEntry(*evaluator_, record, *fallbackEntry_, Variant::kPlain, &fallbackScreen_)
            : LookUpCode(*evaluator_, record, *fallback_, kFallbackEntry, Variant::kPlain);
  }
  if (!found.matched() || found.candidate->result == kNoPalliativeHrg) {
    return StepOutcome::kNoMatch;
  }
  record.List(items::kUnbundledHrg)
      .push_back(WithDayCount(found.candidate->result, record, items::kSpcdays));
  return found.outcome;
}

}  // namespace grouper
