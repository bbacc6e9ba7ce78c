// The diagnosis HRG step: looks the record's first diagnosis up in the Core1 diagnosis
// triggers and inserts the chosen HRG as "DiagHRG", with the error an error HRG names.
#ifndef GROUPER_STEPS_DIAGNOSISHRGSTEP_H_
#define GROUPER_STEPS_DIAGNOSISHRGSTEP_H_

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

class DiagnosisHrgStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const TriggerTable* core1Diagnoses = nullptr;  // "Core1" / "ICD"
  };

  DiagnosisHrgStep() = default;
  DiagnosisHrgStep(const DiagnosisHrgStep&) = delete;
  DiagnosisHrgStep& operator=(const DiagnosisHrgStep&) = delete;

  // Keeps `evaluator` and the trigger table of grouping "Core1", field "ICD". False, with
  // what is missing reported to `status`, when the evaluator is null or the table is
  // missing; references of an earlier call are dropped first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Sets the gate items to the first diagnosis and, when its trigger entry selects a
  // candidate, inserts "DiagHRG" (an existing text stays). kNotRun when not initialised or
  // the record has no diagnosis.
  StepOutcome Run(DataRecord& record) const;

 private:
  StepTables<Tables> tables_;  // with the evaluator
};

}  // namespace grouper

#endif  // GROUPER_STEPS_DIAGNOSISHRGSTEP_H_
