// The procedure HRG step: picks the dominant procedure by the procedure hierarchy,
// records it as "DGVP", and sets "ProcHRG" from its Core1 procedure triggers, evaluated
// without counting the dominant procedure twice.
#ifndef GROUPER_STEPS_PROCEDUREHRGSTEP_H_
#define GROUPER_STEPS_PROCEDUREHRGSTEP_H_

#include <cstddef>
#include <optional>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

// The dominant procedure of a list: the first code of the highest rank.
struct DominantProcedure {
  std::size_t position;  // 0-based, in the list
  int32_t rank;
};

// The dominant procedure of `procedures` by `hierarchy`; codes without a rank, and codes
// of negative rank, are never chosen. nullopt when no code qualifies.
std::optional<DominantProcedure> FindDominantProcedure(const ItemList& procedures,
                                                       const CodeList& hierarchy);

class ProcedureHrgStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const TriggerTable* core1Procedures = nullptr;  // "Core1" / "OPCS"
    const CodeList* procHier = nullptr;             // "ProcHier": code -> rank
  };

  ProcedureHrgStep() = default;
  ProcedureHrgStep(const ProcedureHrgStep&) = delete;
  ProcedureHrgStep& operator=(const ProcedureHrgStep&) = delete;

  // Keeps `evaluator`, the trigger table of grouping "Core1", field "OPCS", and the list
  // "ProcHier". False when one is missing, with each missing one reported to `status`;
  // references of an earlier call are dropped first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Sets "DGVP" and the gate items to the dominant procedure and, when its trigger entry
  // selects a candidate, sets "ProcHRG" (replacing any earlier text). kNotRun when not
  // prepared or no procedure has a rank; kNoMatch when no candidate holds.
  StepOutcome Run(DataRecord& record) const;

 private:
  StepTables<Tables> tables_;  // with the evaluator
};

}  // namespace grouper

#endif  // GROUPER_STEPS_PROCEDUREHRGSTEP_H_
