// The trauma step: a primary injury that the multiple trauma triggers name gives the
// record a trauma HRG, which the dominant trauma procedure, when there is one, refines.
#ifndef GROUPER_MODES_APC_TRAUMASTEP_H_
#define GROUPER_MODES_APC_TRAUMASTEP_H_

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

class TraumaStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const TriggerTable* core4Diagnoses = nullptr;   // "Core4" / "ICD"
    const TriggerTable* core4Procedures = nullptr;  // "Core4" / "OPCS"
    const CodeList* mtph = nullptr;                 // "MTPH": code -> rank
  };

  TraumaStep() = default;
  TraumaStep(const TraumaStep&) = delete;
  TraumaStep& operator=(const TraumaStep&) = delete;

  // Keeps `evaluator`, the trigger tables of grouping "Core4" for the fields "ICD" and
  // "OPCS", and the list "MTPH" (procedure code -> rank). False when one is missing, with
  // each missing one reported to `status`; references of an earlier call are dropped
  // first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Reads the lists "Diagnosis" and "Procedure" (both created empty when absent).
  // Sets the gate items to the first diagnosis and looks it up in the diagnosis triggers;
  // when a candidate holds, sets "TraumaHRG" to its HRG. Then, when a procedure has an
  // "MTPH" rank, sets "DomTraumaProcedure" to the first of the highest rank, moves the
  // gate items to it, and when its procedure triggers select a candidate, sets
  // "TraumaHRG" to that HRG instead. Adds no error: an error HRG is left for the HRG
  // selection to refuse.
  // kNotRun when not initialised or the record has no diagnosis; kNoMatch when the first
  // diagnosis selects no trauma HRG; otherwise the outcome of the HRG written last.
  StepOutcome Run(DataRecord& record) const;

 private:
  // Refines the record's trauma HRG by its dominant trauma procedure, if it has one.
  StepOutcome RefineByProcedure(DataRecord& record, StepOutcome byDiagnosis) const;

  StepTables<Tables> tables_;  // with the evaluator
};

}  // namespace grouper

#endif  // GROUPER_MODES_APC_TRAUMASTEP_H_
