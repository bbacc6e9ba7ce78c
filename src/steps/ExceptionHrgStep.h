// The exception HRG step: evaluates the global exception rules of grouping "Core5" on
// the whole record and sets "ExceptHRG" to the chosen HRG.
#ifndef GROUPER_STEPS_EXCEPTIONHRGSTEP_H_
#define GROUPER_STEPS_EXCEPTIONHRGSTEP_H_

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "rules/TriggerScreen.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

class ExceptionHrgStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const TriggerEntry* globalExceptions = nullptr;  // "Core5" / "Default" / "0"
  };

  ExceptionHrgStep() = default;
  ExceptionHrgStep(const ExceptionHrgStep&) = delete;
  ExceptionHrgStep& operator=(const ExceptionHrgStep&) = delete;

  // Keeps `evaluator` and the trigger entry "0" of grouping "Core5", field "Default".
  // False, with what is missing reported to `status`, when the evaluator is null or the
  // grouping, the field or the value is missing; references of an earlier call are
  // dropped first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // When the entry selects a candidate, sets "ExceptHRG" to its HRG and, for an error
  // HRG, adds the free-text error "Global exception grouped to chaper U". kNotRun only
  // when not initialised.
  StepOutcome Run(DataRecord& record) const;

 private:
  StepTables<Tables> tables_;  // with the evaluator
  TriggerScreen screen_;       // globalExceptions's
};

}  // namespace grouper

#endif  // GROUPER_STEPS_EXCEPTIONHRGSTEP_H_
