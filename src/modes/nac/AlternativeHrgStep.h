// The alternative HRG of an outpatient attendance ("ALT_HRG"): the HRG of its main
// specialty, found over the procedures as received, before any code was blanked.
#ifndef GROUPER_MODES_NAC_ALTERNATIVEHRGSTEP_H_
#define GROUPER_MODES_NAC_ALTERNATIVEHRGSTEP_H_

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

class AlternativeHrgStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const TriggerTable* specialties = nullptr;  // "Core6" / "MAINSPEF"
  };

  AlternativeHrgStep() = default;
  AlternativeHrgStep(const AlternativeHrgStep&) = delete;
  AlternativeHrgStep& operator=(const AlternativeHrgStep&) = delete;

  // Keeps `evaluator` and the trigger table "Core6" / "MAINSPEF". False when it is
  // missing, reported to `status`; references of an earlier call are dropped first.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Restores "Procedure" from "ProcedureOld", then sets "ALT_HRG" to the main specialty's
  // HRG, or to "" for a record with errors and when none other than "UZ01Z" holds.
  // kNotRun when not prepared.
  StepOutcome Run(DataRecord& record) const;

 private:
  StepTables<Tables> tables_;  // with the evaluator
};

}  // namespace grouper

#endif  // GROUPER_MODES_NAC_ALTERNATIVEHRGSTEP_H_
