// The best-practice step: the final HRG of a spell's result record, through the "ABP1"
// triggers, may add a best-practice code to the list "BP".
#ifndef GROUPER_MODES_APC_BESTPRACTICESTEP_H_
#define GROUPER_MODES_APC_BESTPRACTICESTEP_H_

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

class BestPracticeStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const TriggerTable* bestPractices = nullptr;  // "ABP1" / "HRG7"
  };

  BestPracticeStep() = default;
  BestPracticeStep(const BestPracticeStep&) = delete;
  BestPracticeStep& operator=(const BestPracticeStep&) = delete;

  // Keeps `evaluator` and the trigger table of grouping "ABP1", field "HRG7". False, with
  // what is missing reported to `status`, when the evaluator is null or the table is
  // missing; references of an earlier call are dropped first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Run on the result record of a grouped spell, whose rules should see the procedures
  // as coded: the caller puts "ProcedureOld" in place of "Procedure" for the run.
  // Reads "HRG" (not created). For a non-empty HRG sets "GateTriggerField" to "HRG7" and
  // "GateTriggerPos" to "0", and when the HRG's entry selects a candidate, appends its
  // text to the list "BP" (created only then).
  // kNotRun when not initialised or the HRG is absent or ""; kNoMatch when nothing was
  // appended; kMatched when a code was.
  StepOutcome Run(DataRecord& record) const;

 private:
  StepTables<Tables> tables_;  // with the evaluator
};

}  // namespace grouper

#endif  // GROUPER_MODES_APC_BESTPRACTICESTEP_H_
