// The burns step: the burns rules, evaluated on every record, give a burns HRG, which the
// refinement triggers of its HRG stem may replace; an unspecified burn is an error.
#ifndef GROUPER_MODES_APC_BURNSSTEP_H_
#define GROUPER_MODES_APC_BURNSSTEP_H_

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "rules/TriggerScreen.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

class BurnsStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const TriggerEntry* core7Burns = nullptr;    // "Core7" / "Default" / "0"
    const TriggerTable* core3Refined = nullptr;  // "Core3" / "HRG6"
  };

  BurnsStep() = default;
  BurnsStep(const BurnsStep&) = delete;
  BurnsStep& operator=(const BurnsStep&) = delete;

  // Keeps `evaluator`, the trigger entry "0" of grouping "Core7", field "Default", and
  // the trigger table of grouping "Core3", field "HRG6". False when one is missing, with
  // each missing one reported to `status`; references of an earlier call are dropped
  // first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Evaluates the burns entry on the record (its rules read the record's items; the gate
  // items are left as they are). When a candidate holds with an HRG that is not an error
  // HRG, sets "BurnHRG" to it, then looks the candidate's second text (the HRG stem) up in
  // the refinement triggers and, when one of them holds, sets "BurnHRG" to that HRG
  // instead. With an error HRG, sets "BurnHRG" to it and, when the second text is "UZ15",
  // adds the "UZ15" error on "Diagnosis" (value "", no index, episode section).
  // kNotRun only when not initialised; kNoMatch when no candidate holds; otherwise the
  // outcome of the HRG written last.
  StepOutcome Run(DataRecord& record) const;

 private:
  StepTables<Tables> tables_;  // with the evaluator
  TriggerScreen core7Screen_;  // core7Burns's, which every episode is tried on
};

}  // namespace grouper

#endif  // GROUPER_MODES_APC_BURNSSTEP_H_
