/*
 * Evaluates one fixed trigger entry for a record, whatever its codes, and stores the HRG of the
 * candidate that holds. Initialise must succeed before Run, which shares its table and screen and
 * changes only the record.
 */
#include "steps/ExceptionHrgStep.h"

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// The system's own text, spelling included.
constexpr std::string_view kGlobalExceptionMessage = "Global exception grouped to chaper U";

using Tables = ExceptionHrgStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::globalExceptions, triggers::kCore5, triggers::kDefault, triggers::kDefaultValue},
};

}  // namespace

bool ExceptionHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                  PrepareStatus& status) {
  // Dropped before the lookup, so a failed call leaves no screen built from an earlier table.
  screen_ = TriggerScreen();
  if (!tables_.Find("the exception step", evaluator, kNeeds, data, status)) return false;
  // Built from the very entry that Run evaluates, because the screen's bits stand for group
  // positions in it.
  screen_ = TriggerScreen(*tables_->globalExceptions);
  return true;
}

StepOutcome ExceptionHrgStep::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  // The screen only rules out groups whose first condition fails: with bit 0 clear and bit 1 set,
  // group 0 is passed over and group 1 is evaluated.
  const TriggerLookup found = EvaluateEntry(tables_.evaluator(), record, *tables_->globalExceptions,
                                            Variant::kPlain, &screen_);
  if (!found.matched()) return found.outcome;
  const std::string& hrg = found.candidate->result;
  if (found.outcome == StepOutcome::kErrorHrg) {
    record.AddError(GroupingError(fields::kEpisode, kGlobalExceptionMessage));
  }
  record.SetItem(items::kExceptHrg, hrg);
  return found.outcome;
}

}  // namespace grouper
