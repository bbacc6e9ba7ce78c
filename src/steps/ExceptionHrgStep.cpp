/*
 * Applies one fixed trigger entry to each record: Initialise finds it and builds its screen once,
 * and Run passes both to EvaluateEntry, then stores the chosen HRG.
 */
#include "steps/ExceptionHrgStep.h"

#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// The system's own text, spelling included.
constexpr std::string_view kGlobalExceptionMessage = "Global exception grouped to chaper U";

}  // namespace

bool ExceptionHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                  PrepareStatus& status) {
  // Cleared before the checks, so that after a failed repeat call Run returns kNotRun instead of
  // using the earlier references.
  evaluator_ = nullptr;
  globalExceptions_ = nullptr;
  screen_ = TriggerScreen();
  if (!RequireEvaluator(evaluator, "the exception step", status)) return false;
  const TriggerEntry* entry = RequireTriggerEntry(data, triggers::kCore5, triggers::kDefault,
                                                  triggers::kDefaultValue, status);
  if (entry == nullptr) return false;
  evaluator_ = evaluator;
  globalExceptions_ = entry;
  screen_ = TriggerScreen(*entry);
  return true;
}

StepOutcome ExceptionHrgStep::Run(DataRecord& record) const {
  if (evaluator_ == nullptr || globalExceptions_ == nullptr) return StepOutcome::kNotRun;
  const TriggerLookup found =
      EvaluateEntry(*evaluator_, record, *globalExceptions_, Variant::kPlain, &screen_);
  // Without a match this step leaves an "ExceptHRG" set earlier as it was.
  if (!found.matched()) return found.outcome;
  const std::string& hrg = found.candidate->result;
  // An error HRG is still stored below, so the record carries both the message and the HRG.
  if (found.outcome == StepOutcome::kErrorHrg) {
    record.AddError(GroupingError(fields::kEpisode, kGlobalExceptionMessage));
  }
  record.SetItem(items::kExceptHrg, hrg);
  return found.outcome;
}

}  // namespace grouper
