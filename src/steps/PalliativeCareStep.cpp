#include "steps/PalliativeCareStep.h"

#include <span>
#include <string>

#include "records/ItemNames.h"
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
  fallbackEntry_ = nullptr;
  fallbackScreen_ = TriggerScreen();
  // The setup names the tables, so the needs are its: the fallback only when it has one.
  const Need<Tables> needs[] = {
      {&Tables::specialty, setup_.specialtyTable, items::kTretspef},
      {&Tables::fallback, setup_.fallbackTable.value_or(""), kFallbackField},
  };
  const std::span<const Need<Tables>> used(needs, setup_.fallbackTable ? 2 : 1);
  if (!tables_.Find("the palliative care step", evaluator, used, data, status)) return false;
  if (const TriggerTable* fallback = tables_->fallback) {
    const auto entry = fallback->find(kFallbackEntry);
    if (entry != fallback->end()) {
      fallbackEntry_ = &entry->second;
      fallbackScreen_ = TriggerScreen(entry->second);
    }
  }
  return true;
}

StepOutcome PalliativeCareStep::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  const RuleEvaluator& evaluator = tables_.evaluator();
  const std::string& specialty = record.Item(items::kTretspef);
  TriggerLookup found =
      LookUpCode(evaluator, record, *tables_->specialty, specialty, Variant::kPlain);
  if (!found.matched() && tables_->fallback != nullptr) {
    // The entry found once is evaluated as the lookup would; without one, the lookup
    // itself reports that the table has none.
    found =
        fallbackEntry_ != nullptr
            ? EvaluateEntry(evaluator, record, *fallbackEntry_, Variant::kPlain, &fallbackScreen_)
            : LookUpCode(evaluator, record, *tables_->fallback, kFallbackEntry, Variant::kPlain);
  }
  if (!found.matched() || found.candidate->result == kNoPalliativeHrg) {
    return StepOutcome::kNoMatch;
  }
  record.List(items::kUnbundledHrg)
      .push_back(WithDayCount(found.candidate->result, record, items::kSpcdays));
  return found.outcome;
}

}  // namespace grouper
